#include "domain/ai/ai_findings.h"

#include "core/dental/dental_constants.h"
#include "core/errors/ai_error.h"
#include "core/utils/json_extract.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvik {

namespace {

const QString kUnreadable = QStringLiteral("The AI reply could not be read.");

// A finite number within int's range, truncated toward zero; false for anything that cannot be one.
bool truncatedInt(double v, int *out)
{
    if (!std::isfinite(v) || v <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0
        || v >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
        return false;
    *out = static_cast<int>(std::trunc(v));
    return true;
}

class UnreadableNumber : public AppException {
public:
    using AppException::AppException;
};

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

std::optional<AiBox> modelBox(const json::Value &value)
{
    if (!value.isObject())
        return std::nullopt;
    const json::Object &o = value.toObject();
    const auto x = aiJsonNumber(o.value(QStringLiteral("x")));
    const auto y = aiJsonNumber(o.value(QStringLiteral("y")));
    const auto w = aiJsonNumber(o.value(QStringLiteral("w")));
    const auto h = aiJsonNumber(o.value(QStringLiteral("h")));
    if (!x || !y || !w || !h)
        return std::nullopt;
    if (!std::isfinite(*x) || !std::isfinite(*y) || !std::isfinite(*w) || !std::isfinite(*h) || *w <= 0 || *h <= 0)
        return std::nullopt;
    return AiBox{clamp01(*x), clamp01(*y), clamp01(*w), clamp01(*h)};
}

std::optional<QString> textOf(const json::Value &v)
{
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

QString voteKey(const AiFinding &f)
{
    if (f.condition == QLatin1String("CARIES"))
        return QString::number(f.tooth) + QStringLiteral("|CARIES");
    return QString::number(f.tooth) + QLatin1Char('|') + f.condition + QLatin1Char('|') + f.surface.value_or(QString());
}

double confidenceOf(const AiFinding &f)
{
    return f.confidence.value_or(-1);
}

} // namespace

std::optional<double> aiJsonNumber(const json::Value &value)
{
    if (value.isNumber())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

int aiReadQuorum(int passes)
{
    if (passes <= 0)
        return 1;
    return (passes + 1) / 2;
}

QList<AiFinding> parseFindings(const QString &answer)
{
    std::optional<json::Value> parsed = json::parse(answer);
    if (!parsed || !parsed->isObject()) {
        parsed.reset();
        if (const auto cut = extractBalancedJsonObject(answer))
            parsed = json::parse(*cut);
    }
    if (!parsed || !parsed->isObject() || !parsed->toObject().value(QStringLiteral("findings")).isArray())
        throw AiAnalysisException(kUnreadable, AiErrorKind::unknown);

    static const QSet<QString> surfaces{QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("O"),
                                        QStringLiteral("B"), QStringLiteral("L")};
    static const QSet<QString> severities{QStringLiteral("mild"), QStringLiteral("moderate"), QStringLiteral("severe")};
    QList<AiFinding> out;
    for (const json::Value &e : parsed->toObject().value(QStringLiteral("findings")).toArray()) {
        if (!e.isObject())
            continue;
        const json::Object &o = e.toObject();
        const auto toothNumber = aiJsonNumber(o.value(QStringLiteral("tooth")));
        // a tooth that is no finite number spoils the whole answer; one out of range is simply no tooth
        if (toothNumber && !std::isfinite(*toothNumber))
            throw UnreadableNumber(QStringLiteral("tooth is not a finite number"));
        int tooth = 0;
        const bool hasTooth = toothNumber && truncatedInt(*toothNumber, &tooth);
        const json::Value &conditionValue = o.value(QStringLiteral("condition"));
        const QString condition = conditionValue.isString() ? conditionValue.toString().trimmed().toUpper() : QString();
        if (!hasTooth || !DentalConstants::isValidFdi(tooth) || !DentalConstants::conditionByCode(condition))
            continue;
        AiFinding f;
        f.tooth = tooth;
        f.condition = condition;
        if (const auto s = textOf(o.value(QStringLiteral("surface")))) {
            const QString surface = s->trimmed().toUpper();
            if (surfaces.contains(surface))
                f.surface = surface;
        }
        if (const auto s = textOf(o.value(QStringLiteral("severity")))) {
            const QString severity = s->toLower().trimmed();
            if (severities.contains(severity))
                f.severity = severity;
        }
        if (const auto c = aiJsonNumber(o.value(QStringLiteral("confidence"))); c && !std::isnan(*c))
            f.confidence = clamp01(*c);
        f.note = textOf(o.value(QStringLiteral("note")));
        f.box = modelBox(o.value(QStringLiteral("box")));
        out.append(f);
    }
    return out;
}

QList<AiFinding> mergeConsensus(const QList<QList<AiFinding>> &passLists, int passes)
{
    const int quorum = aiReadQuorum(passes);
    QStringList order;
    QHash<QString, int> votes;
    QHash<QString, AiFinding> representative;
    for (const QList<AiFinding> &pass : passLists) {
        QSet<QString> voted;
        for (const AiFinding &f : pass) {
            const QString key = voteKey(f);
            if (!voted.contains(key)) {
                voted.insert(key);
                votes[key] += 1;
            }
            auto it = representative.find(key);
            if (it == representative.end()) {
                order.append(key);
                representative.insert(key, f);
                continue;
            }
            const double mine = confidenceOf(f);
            const double theirs = confidenceOf(*it);
            if (mine > theirs || (mine == theirs && !it->box && f.box))
                *it = f;
        }
    }
    QList<AiFinding> kept;
    for (const QString &key : order) {
        const AiFinding &rep = representative[key];
        const int needed = rep.condition == QLatin1String("CARIES") ? 1 : quorum;
        if (votes[key] < needed)
            continue;
        AiFinding f = rep;
        f.votes = votes[key];
        f.passes = passes;
        kept.append(f);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const AiFinding &a, const AiFinding &b) {
        if (a.tooth != b.tooth)
            return a.tooth < b.tooth;
        return confidenceOf(a) > confidenceOf(b);
    });
    return kept;
}

QString encodeAiFindings(const QList<AiFinding> &findings)
{
    json::Array list;
    for (const AiFinding &f : findings) {
        json::Object o;
        o.insert(QStringLiteral("tooth"), f.tooth);
        o.insert(QStringLiteral("condition"), f.condition);
        if (f.surface)
            o.insert(QStringLiteral("surface"), *f.surface);
        if (f.severity)
            o.insert(QStringLiteral("severity"), *f.severity);
        if (f.confidence)
            o.insert(QStringLiteral("confidence"), *f.confidence);
        if (f.note)
            o.insert(QStringLiteral("note"), *f.note);
        if (f.box)
            o.insert(QStringLiteral("box"),
                     json::Object{{QStringLiteral("x"), f.box->x},
                                  {QStringLiteral("y"), f.box->y},
                                  {QStringLiteral("w"), f.box->w},
                                  {QStringLiteral("h"), f.box->h}});
        if (f.votes)
            o.insert(QStringLiteral("votes"), *f.votes);
        if (f.passes)
            o.insert(QStringLiteral("passes"), *f.passes);
        list.append(std::move(o));
    }
    return json::Value(json::Object{{QStringLiteral("findings"), std::move(list)}}).toJson();
}

QList<AiFinding> decodeAiFindings(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    const auto parsed = json::parse(*text);
    if (!parsed || !parsed->isObject())
        return {};
    const json::Value &list = parsed->toObject().value(QStringLiteral("findings"));
    if (!list.isNull() && !list.isArray())
        return {};
    QList<AiFinding> out;
    for (const json::Value &e : list.toArray()) {
        if (!e.isObject())
            continue;
        const json::Object &o = e.toObject();
        const auto toothNumber = aiJsonNumber(o.value(QStringLiteral("tooth")));
        const auto condition = textOf(o.value(QStringLiteral("condition")));
        if (!toothNumber || !condition)
            continue;
        int tooth = 0;
        if (!truncatedInt(*toothNumber, &tooth))
            return {};
        AiFinding f;
        f.tooth = tooth;
        f.condition = *condition;
        f.surface = textOf(o.value(QStringLiteral("surface")));
        f.severity = textOf(o.value(QStringLiteral("severity")));
        f.note = textOf(o.value(QStringLiteral("note")));
        f.confidence = aiJsonNumber(o.value(QStringLiteral("confidence")));
        const json::Value &box = o.value(QStringLiteral("box"));
        if (box.isObject()) {
            const json::Object &b = box.toObject();
            const auto x = aiJsonNumber(b.value(QStringLiteral("x")));
            const auto y = aiJsonNumber(b.value(QStringLiteral("y")));
            const auto w = aiJsonNumber(b.value(QStringLiteral("w")));
            const auto h = aiJsonNumber(b.value(QStringLiteral("h")));
            if (x && y && w && h)
                f.box = AiBox{*x, *y, *w, *h};
        }
        for (auto [key, slot] : {std::pair{"votes", &f.votes}, std::pair{"passes", &f.passes}}) {
            const auto n = aiJsonNumber(o.value(QLatin1String(key)));
            if (!n)
                continue;
            int whole = 0;
            if (!truncatedInt(*n, &whole))
                return {};
            *slot = whole;
        }
        out.append(f);
    }
    return out;
}

} // namespace orvik
