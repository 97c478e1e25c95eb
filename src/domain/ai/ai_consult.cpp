#include "domain/ai/ai_consult.h"

#include "core/json/ordered_json.h"
#include "core/utils/json_extract.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace orvik {

namespace {

using Keys = std::initializer_list<const char *>;

std::optional<QString> textField(const json::Object &o, Keys keys)
{
    for (const char *key : keys) {
        const json::Value &v = o.value(QLatin1String(key));
        if (v.isString() && !v.toString().trimmed().isEmpty())
            return v.toString().trimmed();
    }
    return std::nullopt;
}

QStringList listField(const json::Object &o, Keys keys)
{
    for (const char *key : keys) {
        const json::Value &v = o.value(QLatin1String(key));
        if (!v.isArray())
            continue;
        QStringList out;
        for (const json::Value &e : v.toArray()) {
            if (e.isNull())
                continue;
            const QString text = e.isString() ? e.toString() : e.textForm();
            if (!text.isEmpty())
                out.append(text);
        }
        return out;
    }
    return {};
}

std::optional<bool> boolField(const json::Object &o, Keys keys)
{
    for (const char *key : keys) {
        const json::Value &v = o.value(QLatin1String(key));
        if (v.isBool())
            return v.toBool();
        if (v.isString()) {
            const QString t = v.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("yes"))
                return true;
            if (t == QLatin1String("false") || t == QLatin1String("no"))
                return false;
        }
    }
    return std::nullopt;
}

bool hasArray(const json::Object &o, Keys keys)
{
    return std::any_of(keys.begin(), keys.end(), [&o](const char *k) { return o.value(QLatin1String(k)).isArray(); });
}

const Keys kRedFlagKeys{"redFlags", "red_flags"};
const Keys kRecommendationKeys{"recommendations", "nextSteps", "next_steps"};

std::optional<json::Object> consultObjectOf(const QString &text)
{
    QString body = text.trimmed();
    if (body.isEmpty())
        return std::nullopt;
    static const QRegularExpression fence(QStringLiteral("```(?:json)?\\s*([\\s\\S]*?)```"));
    const auto fenced = fence.match(body);
    if (fenced.hasMatch())
        body = fenced.captured(1).trimmed();
    const auto cut = extractBalancedJsonObject(body);
    if (!cut)
        return std::nullopt;
    const auto parsed = json::parse(*cut);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return parsed->toObject();
}

std::optional<AiConsultData> readConsult(const QString &text, bool strict)
{
    const auto object = consultObjectOf(text);
    if (!object)
        return std::nullopt;
    const json::Object &o = *object;
    if (strict && !(hasArray(o, kRedFlagKeys) && hasArray(o, kRecommendationKeys)))
        return std::nullopt;
    AiConsultData c;
    c.findings = textField(o, {"findings"});
    c.diagnosis = textField(o, {"diagnosis", "likelyCause", "likely_cause"});
    c.confidence = textField(o, {"confidence"});
    c.differential = listField(o, {"differential", "differentialDiagnosis"});
    c.redFlags = listField(o, kRedFlagKeys);
    c.recommendations = listField(o, kRecommendationKeys);
    c.biopsyRecommended = boolField(o, {"biopsyRecommended", "biopsy_recommended"});
    c.refer = boolField(o, {"refer", "referral", "referralRecommended"});
    c.limitations = textField(o, {"limitations"});
    if (!c.hasAny())
        return std::nullopt;
    return c;
}

bool present(const std::optional<QString> &t)
{
    return t && !t->isEmpty();
}

} // namespace

QSet<QString> clinicalEntityWords(const QString &text)
{
    QSet<QString> tokens;
    QString current;
    auto flush = [&] {
        if (current.size() >= 2)
            tokens.insert(current);
        current.clear();
    };
    for (const QChar c : text.toLower()) {
        if (c.isLetterOrNumber())
            current.append(c);
        else
            flush();
    }
    flush();
    return tokens;
}

namespace {

// Appends what `more` adds to `base`; a same-entity entry naming a potential malignancy replaces its twin.
QStringList unionOf(const QStringList &base, const QStringList &more)
{
    QStringList out = base;
    for (const QString &raw : more) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        const auto twin =
            std::find_if(out.begin(), out.end(), [&entry](const QString &e) { return sameClinicalEntity(e, entry); });
        if (twin == out.end()) {
            out.append(entry);
            continue;
        }
        static const QString malignant = QStringLiteral("potentially malignant");
        if (entry.toLower().contains(malignant) && !twin->toLower().contains(malignant))
            *twin = entry;
    }
    return out;
}

template <class T>
std::optional<T> firstPresent(const std::optional<T> &a, const std::optional<T> &b)
{
    return a ? a : b;
}

} // namespace

bool AiConsultData::hasAny() const
{
    return present(findings) || present(diagnosis) || present(limitations) || !differential.isEmpty()
        || !redFlags.isEmpty() || !recommendations.isEmpty();
}

std::optional<AiConsultData> tryParseAiConsultJson(const QString &text)
{
    return readConsult(text, false);
}

std::optional<AiConsultData> tryParseCompleteAiConsult(const QString &text)
{
    return readConsult(text, true);
}

QString encodeAiConsult(const AiConsultData &c)
{
    json::Object o;
    if (c.findings)
        o.insert(QStringLiteral("findings"), *c.findings);
    if (c.diagnosis)
        o.insert(QStringLiteral("diagnosis"), *c.diagnosis);
    if (c.confidence)
        o.insert(QStringLiteral("confidence"), *c.confidence);
    o.insert(QStringLiteral("differential"), json::Value::fromStrings(c.differential));
    o.insert(QStringLiteral("redFlags"), json::Value::fromStrings(c.redFlags));
    o.insert(QStringLiteral("recommendations"), json::Value::fromStrings(c.recommendations));
    if (c.biopsyRecommended)
        o.insert(QStringLiteral("biopsyRecommended"), *c.biopsyRecommended);
    if (c.refer)
        o.insert(QStringLiteral("refer"), *c.refer);
    if (c.limitations)
        o.insert(QStringLiteral("limitations"), *c.limitations);
    return json::Value(std::move(o)).toJson();
}

bool sameClinicalEntity(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a || !b)
        return false;
    if (a->trimmed().toLower() == b->trimmed().toLower())
        return true;
    const QSet<QString> ta = clinicalEntityWords(*a);
    const QSet<QString> tb = clinicalEntityWords(*b);
    if (ta.isEmpty() || tb.isEmpty())
        return false;
    const qsizetype shared = QSet<QString>(ta).intersect(tb).size();
    return static_cast<double>(shared) / static_cast<double>(std::min(ta.size(), tb.size())) >= 0.6;
}

int consultConfidenceRank(const std::optional<QString> &confidence)
{
    if (!confidence)
        return 0;
    const QString c = confidence->trimmed().toLower();
    if (c == QLatin1String("likely"))
        return 2;
    if (c == QLatin1String("possible"))
        return 1;
    return 0;
}

AiConsultData mergeConsultConsensus(const AiConsultData &first, const AiConsultData &second)
{
    const bool same = sameClinicalEntity(first.diagnosis, second.diagnosis);
    AiConsultData m;
    m.diagnosis = firstPresent(first.diagnosis, second.diagnosis);
    if (same)
        m.confidence = consultConfidenceRank(second.confidence) < consultConfidenceRank(first.confidence)
            ? second.confidence
            : first.confidence;
    else
        m.confidence = QStringLiteral("uncertain");
    m.differential = unionOf(first.differential, second.differential);
    if (!same && present(second.diagnosis))
        m.differential = unionOf(m.differential, QStringList{*second.diagnosis});
    m.redFlags = unionOf(first.redFlags, second.redFlags);
    m.recommendations = unionOf(first.recommendations, second.recommendations);
    auto eitherTrue = [](const std::optional<bool> &a, const std::optional<bool> &b) -> std::optional<bool> {
        if (a.value_or(false) || b.value_or(false))
            return true;
        return a ? a : b;
    };
    m.biopsyRecommended = eitherTrue(first.biopsyRecommended, second.biopsyRecommended);
    m.refer = eitherTrue(first.refer, second.refer);
    m.findings = firstPresent(first.findings, second.findings);
    m.limitations = firstPresent(first.limitations, second.limitations);
    return m;
}

} // namespace orvik
