#include "domain/entities/claim_procedure.h"

#include "domain/entities/json_column.h"

#include <cmath>
#include <limits>

namespace orvik {

namespace {

const QString kCode = QStringLiteral("code");
const QString kDescription = QStringLiteral("description");
const QString kFee = QStringLiteral("fee");
const QString kTooth = QStringLiteral("tooth");
const QString kSource = QStringLiteral("source");

std::optional<int> toothOf(const json::Value &v)
{
    if (!v.isNumber())
        return std::nullopt;
    const double t = std::trunc(v.toDouble());
    if (!std::isfinite(t) || t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(t);
}

template <class T, class Read>
QList<T> decodeAll(const QString &text, Read read)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isArray())
        return {};
    QList<T> out;
    for (const json::Value &element : parsed->toArray()) {
        auto item = read(element);
        if (!item)
            return {};
        out.append(std::move(*item));
    }
    return out;
}

} // namespace

json::Object toJson(const ClaimProcedure &p)
{
    json::Object o{{kCode, p.code}, {kDescription, p.description}, {kFee, p.fee}};
    if (p.tooth)
        o.insert(kTooth, *p.tooth);
    return o;
}

json::Object toJson(const ClaimLine &line)
{
    json::Object o = toJson(line.procedure);
    if (line.source)
        o.insert(kSource, *line.source);
    return o;
}

std::optional<ClaimProcedure> claimProcedureFromJson(const json::Value &value)
{
    if (value.isString())
        return ClaimProcedure{value.toString(), QString(), 0, std::nullopt};
    if (!value.isObject())
        return std::nullopt;
    const json::Object &o = value.toObject();
    bool ok = true;
    ClaimProcedure p;
    p.code = jsoncol::strictText(o, kCode, ok);
    p.description = jsoncol::strictText(o, kDescription, ok);
    p.fee = jsoncol::strictNumber(o, kFee, ok).value_or(0);
    p.tooth = toothOf(o.value(kTooth));
    if (!ok)
        return std::nullopt;
    return p;
}

std::optional<ClaimLine> claimLineFromJson(const json::Value &value)
{
    const auto procedure = claimProcedureFromJson(value);
    if (!procedure)
        return std::nullopt;
    ClaimLine line{*procedure, std::nullopt};
    const json::Value &source = value.toObject().value(kSource);
    if (source.isString())
        line.source = source.toString();
    return line;
}

QString encodeClaimProcedures(const QList<ClaimProcedure> &procedures)
{
    json::Array a;
    for (const ClaimProcedure &p : procedures)
        a.append(toJson(p));
    return jsoncol::write(a);
}

QList<ClaimProcedure> decodeClaimProcedures(const QString &text)
{
    return decodeAll<ClaimProcedure>(text, claimProcedureFromJson);
}

QString encodeClaimLines(const QList<ClaimLine> &lines)
{
    json::Array a;
    for (const ClaimLine &line : lines)
        a.append(toJson(line));
    return jsoncol::write(a);
}

QList<ClaimLine> decodeClaimLines(const QString &text)
{
    return decodeAll<ClaimLine>(text, claimLineFromJson);
}

} // namespace orvik
