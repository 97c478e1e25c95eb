#include "domain/rx/rx_acknowledgement.h"

#include "core/json/ordered_json.h"
#include "domain/rx/rx_patient_safety.h"

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

const QString kAck = QStringLiteral("ack");

bool sameAcknowledgement(const RxAcknowledgement &a, const RxAcknowledgement &b)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind == QLatin1String("unchecked"))
        return true;
    if (a.kind == QLatin1String("interaction") || a.kind == QLatin1String("duplicate")) {
        const QString an = a.name.toLower(), aw = a.with.toLower();
        const QString bn = b.name.toLower(), bw = b.with.toLower();
        const bool samePair = (an == bn && aw == bw) || (an == bw && aw == bn);
        return samePair && a.code == b.code;
    }
    if (a.kind == QLatin1String("dose")) {
        if (a.code != b.code || a.with != b.with || a.value != b.value)
            return false;
        return !a.with.isEmpty() || a.name == b.name;
    }
    return a.name == b.name && a.with == b.with && a.code == b.code;
}

struct Entry {
    QString kind;
    QString with;
    QString code;
    json::Value value; // null when absent
    json::Value limit;
};

bool sameValue(const json::Value &a, const json::Value &b)
{
    if (a.isNumber() && b.isNumber())
        return a.toDouble() == b.toDouble();
    return a == b;
}

// The lines of a medications text, each object kept with its keys in order.
class Lines {
public:
    explicit Lines(json::Array array)
    {
        for (const json::Value &v : array) {
            items_.push_back(v);
            names_.append(v.isObject() ? nameOf(v.toObject()) : QString());
        }
    }

    static QString nameOf(const json::Object &o)
    {
        const json::Value &v = o.value(QStringLiteral("name"));
        return v.isNull() ? QString() : v.textForm().trimmed();
    }

    std::optional<int> find(const QString &drug) const
    {
        const QString t = drug.trimmed();
        const qsizetype exact = names_.indexOf(t);
        if (exact >= 0)
            return static_cast<int>(exact);
        const QString lower = t.toLower();
        for (qsizetype i = 0; i < names_.size(); ++i) {
            if (names_.at(i).toLower() == lower)
                return static_cast<int>(i);
        }
        return std::nullopt;
    }

    void add(int line, const Entry &e, const QString &reason, const QString &by)
    {
        json::Value &item = items_[static_cast<size_t>(line)];
        if (!item.isObject())
            return;
        json::Object object = item.toObject();
        const json::Value &existing = object.value(kAck);
        // An "ack" that is not a list is no acknowledgement we wrote: it is replaced.
        json::Array acks = existing.isArray() ? existing.toArray() : json::Array();
        const json::Value kind(e.kind);
        const json::Value with = e.with.isEmpty() ? json::Value() : json::Value(e.with);
        const json::Value code = e.code.isEmpty() ? json::Value() : json::Value(e.code);
        for (const json::Value &a : acks) {
            if (!a.isObject())
                continue;
            const json::Object &o = a.toObject();
            if (o.value(QStringLiteral("kind")) == kind && o.value(QStringLiteral("with")) == with
                && o.value(QStringLiteral("code")) == code && sameValue(o.value(QStringLiteral("value")), e.value))
                return;
        }
        json::Object entry{{QStringLiteral("kind"), e.kind}};
        if (!e.with.isEmpty())
            entry.insert(QStringLiteral("with"), e.with);
        if (!e.code.isEmpty())
            entry.insert(QStringLiteral("code"), e.code);
        if (!e.value.isNull())
            entry.insert(QStringLiteral("value"), e.value);
        if (!e.limit.isNull())
            entry.insert(QStringLiteral("limit"), e.limit);
        if (!reason.isEmpty())
            entry.insert(QStringLiteral("reason"), reason);
        if (!by.isEmpty())
            entry.insert(QStringLiteral("by"), by);
        acks.append(entry);
        object.insert(kAck, acks);
        item = object;
    }

    int size() const { return static_cast<int>(items_.size()); }

    QString text() const
    {
        json::Array out;
        for (const json::Value &v : items_)
            out.append(v);
        return json::Value(out).toJson();
    }

private:
    std::vector<json::Value> items_;
    QStringList names_;
};

std::optional<double> numberOf(const json::Value &v)
{
    if (v.isNumber())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

QString textOf(const json::Value &v)
{
    return v.isNull() ? QString() : v.textForm();
}

} // namespace

size_t qHash(const RxAcknowledgement &a, size_t seed)
{
    return qHashMulti(seed, a.name, a.kind, a.with, a.code, a.value.has_value(), a.value.value_or(0),
                      a.limit.has_value(), a.limit.value_or(0), a.reason, a.by);
}

bool rxSignNeedsAcknowledgement(const QList<RxAllergyWarning> &allergies, const QList<RxDoseWarning> &doses,
                                const QList<RxInteractionWarning> &duplicates,
                                const QList<RxInteractionWarning> &interactions,
                                const QList<RxPatientFactorWarning> &patientFactors, bool recordsRead)
{
    const bool any = !allergies.isEmpty() || !doses.isEmpty() || !duplicates.isEmpty() || !interactions.isEmpty()
        || !patientFactors.isEmpty();
    return any || !recordsRead;
}

bool rxReportNeedsAcknowledgement(const RxSafetyReport &report, bool recordsRead)
{
    return !report.isEmpty() || !recordsRead;
}

QString stampRxReport(const QString &medicationsJson, const RxSafetyReport &report, const QString &userId,
                      const QString &reason, bool recordsRead)
{
    return stampRxAcknowledgements(medicationsJson, report.allergies, report.doses, report.duplicates,
                                   report.interactions, report.patientFactors, userId, reason, recordsRead);
}

QString stampRxAcknowledgements(const QString &medicationsJson, const QList<RxAllergyWarning> &allergies,
                                const QList<RxDoseWarning> &doses, const QList<RxInteractionWarning> &duplicates,
                                const QList<RxInteractionWarning> &interactions,
                                const QList<RxPatientFactorWarning> &patientFactors, const QString &userId,
                                const QString &reason, bool recordsRead)
{
    if (!rxSignNeedsAcknowledgement(allergies, doses, duplicates, interactions, patientFactors, recordsRead))
        return medicationsJson;
    QString error;
    const auto parsed = json::parse(medicationsJson, &error);
    if (!parsed)
        throw RxAcknowledgementStampException(QStringLiteral("the prescription's lines are not valid JSON: ") + error);
    if (!parsed->isArray())
        throw RxAcknowledgementStampException(QStringLiteral("the prescription's lines are not a JSON list"));
    if (parsed->toArray().isEmpty())
        return medicationsJson;

    Lines lines(parsed->toArray());
    const QString why = reason.trimmed();
    const auto add = [&](int line, const Entry &e) { lines.add(line, e, why, userId); };
    const auto lineOr0 = [&lines](const QString &drug) { return lines.find(drug).value_or(0); };

    for (const RxAllergyWarning &w : allergies) {
        const QString with = w.recorded.trimmed().isEmpty() ? w.allergy : w.recorded;
        add(lineOr0(w.medication),
            {QStringLiteral("allergy"),
             with,
             w.crossReactive ? QStringLiteral("crossReactive") : QStringLiteral("allergy"),
             {},
             {}});
    }
    const auto addPairs = [&](const QList<RxInteractionWarning> &warnings, const QString &kind) {
        for (const RxInteractionWarning &w : warnings) {
            const auto own = lines.find(w.medication);
            const auto other = lines.find(w.other);
            if (own)
                add(*own, {kind, w.other, w.reason, {}, {}});
            if (other)
                add(*other, {kind, w.medication, w.reason, {}, {}});
            if (!own && !other)
                add(0, {kind, w.other, w.reason, {}, {}});
        }
    };
    addPairs(interactions, QStringLiteral("interaction"));
    addPairs(duplicates, QStringLiteral("duplicate"));
    for (const RxDoseWarning &w : doses) {
        const bool days = w.kind == QLatin1String("overMaxDays");
        json::Value value, limit;
        if (days) {
            if (w.days)
                value = json::Value(*w.days);
            if (w.maxDays)
                limit = json::Value(*w.maxDays);
        } else {
            if (w.dailyMg)
                value = json::Value(*w.dailyMg);
            if (w.limitMg)
                limit = json::Value(*w.limitMg);
        }
        const Entry entry{QStringLiteral("dose"), w.ingredient, w.kind, value, limit};
        QList<int> found;
        for (const QString &m : w.medications) {
            const auto line = lines.find(m);
            if (line && !found.contains(*line))
                found.append(*line);
        }
        if (found.isEmpty())
            found.append(0);
        for (const int line : found)
            add(line, entry);
    }
    for (const RxPatientFactorWarning &w : patientFactors)
        add(lineOr0(w.medication), {QStringLiteral("patient"), QString(), w.kind, {}, {}});
    if (!recordsRead) {
        for (int i = 0; i < lines.size(); ++i)
            add(i, {QStringLiteral("unchecked"), QString(), QString(), {}, {}});
    }
    return lines.text();
}

QList<RxAcknowledgement> readRxAcknowledgements(const QString &medicationsJson)
{
    if (medicationsJson.trimmed().isEmpty())
        return {};
    const auto parsed = json::parse(medicationsJson);
    if (!parsed || !parsed->isArray())
        return {};
    QList<RxAcknowledgement> out;
    for (const json::Value &line : parsed->toArray()) {
        if (!line.isObject() || !line.toObject().value(kAck).isArray())
            continue;
        const QString name = Lines::nameOf(line.toObject());
        for (const json::Value &entry : line.toObject().value(kAck).toArray()) {
            if (!entry.isObject())
                continue;
            const json::Object &o = entry.toObject();
            RxAcknowledgement ack{name,
                                  textOf(o.value(QStringLiteral("kind"))),
                                  textOf(o.value(QStringLiteral("with"))),
                                  textOf(o.value(QStringLiteral("code"))),
                                  numberOf(o.value(QStringLiteral("value"))),
                                  numberOf(o.value(QStringLiteral("limit"))),
                                  textOf(o.value(QStringLiteral("reason"))),
                                  textOf(o.value(QStringLiteral("by")))};
            if (ack.kind.isEmpty() || out.contains(ack))
                continue;
            out.append(ack);
        }
    }
    return out;
}

QList<RxAcknowledgement> distinctRxAcknowledgements(const QList<RxAcknowledgement> &list)
{
    QList<RxAcknowledgement> out;
    for (const RxAcknowledgement &ack : list) {
        const bool seen = std::any_of(out.cbegin(), out.cend(),
                                      [&ack](const RxAcknowledgement &kept) { return sameAcknowledgement(kept, ack); });
        if (!seen)
            out.append(ack);
    }
    return out;
}

} // namespace orvik
