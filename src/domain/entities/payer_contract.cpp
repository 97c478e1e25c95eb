#include "domain/entities/payer_contract.h"

#include "domain/entities/json_column.h"

namespace orvik {

namespace {

const QString kCode = QStringLiteral("code");
const QString kCovered = QStringLiteral("covered");
const QString kPercent = QStringLiteral("percent");
const QString kCap = QStringLiteral("cap");

} // namespace

QString PayerKind::normalize(const QString &text)
{
    const QString s = text.trimmed().toLower();
    return s == basic ? basic : supplementary;
}

json::Object CoverageRule::toJson() const
{
    json::Object o{{kCode, code}};
    if (!covered)
        o.insert(kCovered, false);
    if (percent)
        o.insert(kPercent, *percent);
    if (cap)
        o.insert(kCap, *cap);
    return o;
}

std::optional<CoverageRule> CoverageRule::fromJson(const json::Object &o)
{
    bool ok = true;
    CoverageRule r;
    r.code = jsoncol::strictText(o, kCode, ok);
    r.covered = jsoncol::strictBool(o, kCovered, true, ok);
    r.percent = jsoncol::strictNumber(o, kPercent, ok);
    r.cap = jsoncol::strictNumber(o, kCap, ok);
    if (!ok)
        return std::nullopt;
    return r;
}

QString CoverageRule::encode(const QList<CoverageRule> &rules)
{
    json::Array a;
    for (const CoverageRule &r : rules)
        a.append(r.toJson());
    return jsoncol::write(a);
}

QList<CoverageRule> CoverageRule::decode(const QString &text)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isArray())
        return {};
    QList<CoverageRule> out;
    for (const json::Value &element : parsed->toArray()) {
        if (!element.isObject())
            continue;
        const auto rule = fromJson(element.toObject());
        if (!rule)
            return {};
        if (!rule->code.isEmpty())
            out.append(*rule);
    }
    return out;
}

QString payerNameFor(bool persian, const QString &nameEn, const QString &nameFa)
{
    const QString &wanted = persian ? nameFa : nameEn;
    const QString &other = persian ? nameEn : nameFa;
    return wanted.trimmed().isEmpty() ? other : wanted;
}

QString PayerContract::nameFor(bool persian) const
{
    return payerNameFor(persian, payerNameEn, payerNameFa);
}
QString PatientCoverage::nameFor(bool persian) const
{
    return payerNameFor(persian, payerNameEn, payerNameFa);
}

} // namespace orvik
