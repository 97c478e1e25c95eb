#include "domain/repositories/clinic_settings_write.h"

#include "core/json/same_structure.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace orvik {

using json::Array;
using json::Object;
using json::Value;

namespace {

const QString kMergePatch = QStringLiteral("merge_patch");

Object objectOf(const Value &v)
{
    if (v.isObject())
        return v.toObject();
    if (v.isString() && !v.toString().isEmpty()) {
        const auto parsed = json::parse(v.toString());
        if (parsed && parsed->isObject())
            return parsed->toObject();
    }
    return {};
}

Object asObject(const Value &v)
{
    return v.isObject() ? v.toObject() : Object{};
}

// Only space, tab, line feed and carriage return.
QString trimmed(const QString &s)
{
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    qsizetype b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QStringList csvOf(const Value &v)
{
    const QString text = v.isNull() ? QString() : v.textForm();
    QStringList out;
    for (const auto &piece : text.split(u','))
        if (const auto t = trimmed(piece); !t.isEmpty())
            out << t;
    return out;
}

QStringList trimmedList(const Value &v)
{
    QStringList out;
    if (!v.isArray())
        return out;
    for (const auto &item : v.toArray())
        if (!item.isNull())
            if (const auto t = trimmed(item.textForm()); !t.isEmpty())
                out << t;
    return out;
}

QStringList textList(const Value &v)
{
    QStringList out;
    if (v.isArray())
        for (const auto &item : v.toArray())
            if (!item.isNull())
                out << item.textForm();
    return out;
}

QSet<QString> textSet(const Value &v)
{
    const auto list = textList(v);
    return QSet<QString>(list.begin(), list.end());
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

QStringList sortedOf(const QSet<QString> &set)
{
    return sorted(QStringList(set.begin(), set.end()));
}

QSet<QString> setOf(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

Value textsValue(const QStringList &list)
{
    return Value::fromStrings(list);
}

Object mapOps(const Value &oldV, const Value &newV, const QStringList *deletable)
{
    const Object o = objectOf(oldV);
    const Object n = objectOf(newV);
    Object ops;
    for (const auto &key : n.keys())
        if (!(o.contains(key) && json::sameStructure(o.value(key), n.value(key))))
            ops.insert(key, n.value(key));
    for (const auto &key : o.keys())
        if (!n.contains(key) && (!deletable || deletable->contains(key)))
            ops.insert(key, nullptr);
    return ops;
}

// A fee counts only as a number above 0.
std::optional<Value> countedFee(const Value &v)
{
    if (v.isNumber() && v.toDouble() > 0)
        return v;
    return std::nullopt;
}

struct CustomEntry {
    QString code;
    Object fields; // without "code"
};

std::vector<CustomEntry> customByCode(const Object &catalog)
{
    std::vector<CustomEntry> out;
    QSet<QString> seen;
    for (const auto &item : catalog.value(QStringLiteral("custom")).toArray()) {
        if (!item.isObject())
            continue;
        const auto &obj = item.toObject();
        const auto &codeV = obj.value(QStringLiteral("code"));
        if (codeV.isNull())
            continue;
        const QString code = codeV.textForm();
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen.insert(code);
        Object fields;
        for (int i = 0; i < obj.size(); ++i)
            if (obj.keys()[i] != QStringLiteral("code"))
                fields.insert(obj.keys()[i], obj.values()[static_cast<size_t>(i)]);
        out.push_back({code, fields});
    }
    return out;
}

Object catalogOps(const Value &oldV, const Value &newV)
{
    const Object o = objectOf(oldV);
    const Object n = objectOf(newV);
    Object ops;

    const Object oldFees = asObject(o.value(QStringLiteral("fees")));
    const Object newFees = asObject(n.value(QStringLiteral("fees")));
    Object fees;
    for (const auto &code : newFees.keys()) {
        const auto nf = countedFee(newFees.value(code));
        const auto of = countedFee(oldFees.value(code));
        const bool same = (!nf && !of) || (nf && of && nf->toDouble() == of->toDouble());
        if (!same)
            fees.insert(code, nf ? *nf : Value(nullptr));
    }
    for (const auto &code : oldFees.keys())
        if (!newFees.contains(code) && countedFee(oldFees.value(code)))
            fees.insert(code, nullptr);
    if (!fees.isEmpty())
        ops.insert(QStringLiteral("fees"), fees);

    const auto oldCustom = customByCode(o);
    const auto newCustom = customByCode(n);
    auto findIn = [](const std::vector<CustomEntry> &list, const QString &code) -> const CustomEntry * {
        for (const auto &e : list)
            if (e.code == code)
                return &e;
        return nullptr;
    };
    Object custom;
    for (const auto &entry : newCustom) {
        const CustomEntry *old = findIn(oldCustom, entry.code);
        bool same = old != nullptr;
        if (same)
            for (const auto &key : entry.fields.keys())
                if (!json::sameStructure(entry.fields.value(key), old->fields.value(key)) || !old->fields.contains(key)) {
                    same = false;
                    break;
                }
        if (!same)
            custom.insert(entry.code, entry.fields);
    }
    for (const auto &entry : oldCustom)
        if (!findIn(newCustom, entry.code))
            custom.insert(entry.code, nullptr);
    if (!custom.isEmpty())
        ops.insert(QStringLiteral("custom"), custom);
    return ops;
}

Object onboardingOps(const Value &oldV, const Value &newV)
{
    const Object o = objectOf(oldV);
    const Object n = objectOf(newV);
    Object ops;
    const auto added = textSet(n.value(QStringLiteral("done"))) - textSet(o.value(QStringLiteral("done")));
    if (!added.isEmpty())
        ops.insert(QStringLiteral("done_add"), textsValue(sortedOf(added)));
    const bool newWizard = n.value(QStringLiteral("wizard")) == Value(true);
    const bool oldWizard = o.value(QStringLiteral("wizard")) == Value(true);
    if (newWizard && !oldWizard)
        ops.insert(QStringLiteral("wizard"), true);
    const auto newFocus = textList(n.value(QStringLiteral("focus")));
    if (sorted(newFocus) != sorted(textList(o.value(QStringLiteral("focus")))))
        ops.insert(QStringLiteral("focus"), textsValue(newFocus));
    const bool newIns = n.value(QStringLiteral("insurance")) == Value(true);
    const bool oldIns = o.value(QStringLiteral("insurance")) == Value(true);
    if (newIns != oldIns)
        ops.insert(QStringLiteral("insurance"), newIns);
    return ops;
}

Object csvOps(const Value &oldV, const Value &newV)
{
    const auto o = setOf(csvOf(oldV));
    const auto n = setOf(csvOf(newV));
    const auto add = n - o;
    const auto remove = o - n;
    if (add.isEmpty() && remove.isEmpty())
        return {};
    return Object{{QStringLiteral("add"), textsValue(sortedOf(add))},
                  {QStringLiteral("remove"), textsValue(sortedOf(remove))}};
}

Value mergeMap(const Value &current, const Value &op)
{
    if (!op.isObject())
        return current;
    Object out = objectOf(current);
    const auto &ops = op.toObject();
    for (const auto &key : ops.keys()) {
        if (ops.value(key).isNull())
            out.remove(key);
        else
            out.insert(key, ops.value(key));
    }
    return Value(out).toJson();
}

Value mergeCatalog(const Value &current, const Value &op)
{
    if (!op.isObject())
        return current;
    Object out = objectOf(current);
    const auto &ops = op.toObject();
    if (ops.value(QStringLiteral("fees")).isObject()) {
        Object fees = asObject(out.value(QStringLiteral("fees")));
        const auto &feeOps = ops.value(QStringLiteral("fees")).toObject();
        for (const auto &code : feeOps.keys()) {
            if (feeOps.value(code).isNull())
                fees.remove(code);
            else
                fees.insert(code, feeOps.value(code));
        }
        out.insert(QStringLiteral("fees"), fees);
    }
    if (ops.value(QStringLiteral("custom")).isObject()) {
        const auto &customOps = ops.value(QStringLiteral("custom")).toObject();
        Array list;
        QSet<QString> held;
        for (const auto &item : out.value(QStringLiteral("custom")).toArray()) {
            const auto &obj = item.toObject();
            const bool hasCode = item.isObject() && obj.contains(QStringLiteral("code"));
            const QString code = hasCode ? obj.value(QStringLiteral("code")).textForm() : QString();
            if (!hasCode || !customOps.contains(code)) {
                list.append(item);
                continue;
            }
            held.insert(code);
            const auto &entryOp = customOps.value(code);
            if (!entryOp.isObject())
                continue; // removed
            Object merged = obj;
            const auto &fields = entryOp.toObject();
            for (const auto &key : fields.keys())
                merged.insert(key, fields.value(key));
            merged.insert(QStringLiteral("code"), code);
            list.append(merged);
        }
        for (const auto &code : sorted(customOps.keys())) {
            if (held.contains(code) || !customOps.value(code).isObject())
                continue;
            // the code leads, as the catalogue writes its elements
            Object added{{QStringLiteral("code"), code}};
            const Object &fields = customOps.value(code).toObject();
            for (int i = 0; i < fields.size(); ++i)
                if (fields.keys()[i] != QStringLiteral("code"))
                    added.insert(fields.keys()[i], fields.values()[static_cast<size_t>(i)]);
            list.append(added);
        }
        out.insert(QStringLiteral("custom"), list);
    }
    return Value(out).toJson();
}

Value mergeOnboarding(const Value &current, const Value &op)
{
    if (!op.isObject())
        return current;
    Object out = objectOf(current);
    const auto &ops = op.toObject();
    if (ops.value(QStringLiteral("done_add")).isArray()) {
        const auto done = textSet(out.value(QStringLiteral("done"))) + textSet(ops.value(QStringLiteral("done_add")));
        if (done.isEmpty())
            out.remove(QStringLiteral("done"));
        else
            out.insert(QStringLiteral("done"), textsValue(sortedOf(done)));
    }
    if (ops.value(QStringLiteral("wizard")) == Value(true))
        out.insert(QStringLiteral("wizard"), true);
    if (ops.value(QStringLiteral("focus")).isArray()) {
        if (ops.value(QStringLiteral("focus")).toArray().isEmpty())
            out.remove(QStringLiteral("focus"));
        else
            out.insert(QStringLiteral("focus"), ops.value(QStringLiteral("focus")));
    }
    if (ops.value(QStringLiteral("insurance")).isBool()) {
        if (ops.value(QStringLiteral("insurance")).toBool())
            out.insert(QStringLiteral("insurance"), true);
        else
            out.remove(QStringLiteral("insurance"));
    }
    return Value(out).toJson();
}

Value mergeCsv(const Value &current, const Value &op, bool weekdays)
{
    if (!op.isObject())
        return current;
    const auto &ops = op.toObject();
    const auto remove = setOf(trimmedList(ops.value(QStringLiteral("remove"))));
    const auto currentItems = csvOf(current);
    QStringList result;
    for (const auto &item : currentItems)
        if (!remove.contains(item) && !result.contains(item))
            result << item;
    for (const auto &item : trimmedList(ops.value(QStringLiteral("add"))))
        if (!result.contains(item))
            result << item;
    if (weekdays) {
        // A write never empties the working days.
        if (result.isEmpty() && !currentItems.isEmpty())
            return current;
        auto padded = [](const QString &s) { return s.left(12).rightJustified(12, u'0'); };
        std::sort(result.begin(), result.end(), [&](const QString &a, const QString &b) {
            const auto pa = padded(a), pb = padded(b);
            return pa != pb ? pa < pb : a < b;
        });
    } else {
        std::sort(result.begin(), result.end());
    }
    return result.join(u',');
}

QString joinInts(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(u',');
}

Value optionalText(const std::optional<QString> &v)
{
    return v ? Value(*v) : Value(nullptr);
}

} // namespace

namespace settings_wire {

const QStringList &patchedKeys()
{
    static const QStringList keys{
        QStringLiteral("procedure_catalog"),   QStringLiteral("tooth_status_colors"),
        QStringLiteral("visit_status_colors"), QStringLiteral("confirmation_status_colors"),
        QStringLiteral("reminder_email_json"), QStringLiteral("onboarding_json"),
        QStringLiteral("working_days_csv"),    QStringLiteral("muted_alert_kinds_csv"),
    };
    return keys;
}

const QStringList &wireKeys()
{
    static const QStringList keys = clinicSettingsWireMap(ClinicSettings()).keys();
    return keys;
}

} // namespace settings_wire

QString encodeColorMap(const QMap<QString, QString> &map)
{
    Object o;
    for (auto it = map.cbegin(); it != map.cend(); ++it) // QMap iterates in ascending key order
        o.insert(it.key(), it.value());
    return Value(o).toJson();
}

Object clinicSettingsWireMap(const ClinicSettings &s)
{
    return Object{
        {QStringLiteral("clinic_name"), s.clinicName},
        {QStringLiteral("clinic_phone"), s.clinicPhone},
        {QStringLiteral("clinic_address"), s.clinicAddress},
        {QStringLiteral("doctor_name"), s.doctorName},
        {QStringLiteral("working_hours"), s.workingHours},
        {QStringLiteral("operatories_csv"), s.operatories.join(u',')},
        {QStringLiteral("working_days_csv"), joinInts(s.workingDays)},
        {QStringLiteral("recall_interval_months"), s.recallIntervalMonths},
        {QStringLiteral("reminder_lead_days"), s.reminderLeadDays},
        {QStringLiteral("inactive_after_months"), s.inactiveAfterMonths},
        {QStringLiteral("currency_symbol"), s.currencySymbol},
        {QStringLiteral("day_start_hour"), s.dayStartHour},
        {QStringLiteral("day_end_hour"), s.dayEndHour},
        {QStringLiteral("break_start_hour"), s.breakStartHour},
        {QStringLiteral("break_end_hour"), s.breakEndHour},
        {QStringLiteral("public_booking_enabled"), s.publicBookingEnabled},
        {QStringLiteral("public_booking_slug"), optionalText(s.publicBookingSlug)},
        {QStringLiteral("tooth_status_colors"), encodeColorMap(s.toothStatusColors)},
        {QStringLiteral("visit_status_colors"), encodeColorMap(s.visitStatusColors)},
        {QStringLiteral("confirmation_status_colors"), encodeColorMap(s.confirmationStatusColors)},
        {QStringLiteral("procedure_catalog"), s.procedureCatalogJson},
        {QStringLiteral("tooth_numbering"), s.toothNumbering},
        {QStringLiteral("onboarding_json"), s.onboardingJson},
        {QStringLiteral("brand_color"), optionalText(s.brandColor)},
        {QStringLiteral("logo_url"), optionalText(s.logoUrl)},
        {QStringLiteral("document_logo_url"), optionalText(s.documentLogoUrl)},
        {QStringLiteral("default_locale"), optionalText(s.defaultLocale)},
        {QStringLiteral("default_timezone"), optionalText(s.defaultTimezone)},
        {QStringLiteral("muted_alert_kinds_csv"), s.mutedAlertKinds.join(u',')},
        {QStringLiteral("daily_production_goal"), static_cast<long long>(s.dailyProductionGoal)},
        {QStringLiteral("overdue_balance_days"), s.overdueBalanceDays},
        {QStringLiteral("reminder_email_json"), s.reminderEmail.toJson()},
    };
}

Object diffClinicSettings(const std::optional<ClinicSettings> &old, const ClinicSettings &next)
{
    const Object n = clinicSettingsWireMap(next);
    if (!old)
        return n;
    const Object o = clinicSettingsWireMap(*old);
    static const QStringList jsonKeys{
        QStringLiteral("procedure_catalog"),   QStringLiteral("tooth_status_colors"),
        QStringLiteral("visit_status_colors"), QStringLiteral("confirmation_status_colors"),
        QStringLiteral("reminder_email_json"), QStringLiteral("onboarding_json"),
    };
    Object out;
    for (const auto &key : n.keys()) {
        bool same;
        if (jsonKeys.contains(key))
            same = json::sameStructure(objectOf(o.value(key)), objectOf(n.value(key)));
        else if (key == QStringLiteral("working_days_csv") || key == QStringLiteral("muted_alert_kinds_csv"))
            same = setOf(csvOf(o.value(key))) == setOf(csvOf(n.value(key)));
        else
            same = o.value(key) == n.value(key);
        if (!same)
            out.insert(key, n.value(key));
    }
    return out;
}

Object clinicSettingsWrite(const ClinicSettings &old, const ClinicSettings &next)
{
    const Object o = clinicSettingsWireMap(old);
    const Object n = clinicSettingsWireMap(next);
    const auto &patched = settings_wire::patchedKeys();
    Object write;
    for (const auto &key : n.keys())
        if (!patched.contains(key) && !(o.value(key) == n.value(key)))
            write.insert(key, n.value(key));

    static const QStringList hours{QStringLiteral("day_start_hour"), QStringLiteral("day_end_hour"),
                                   QStringLiteral("break_start_hour"), QStringLiteral("break_end_hour")};
    if (std::any_of(hours.begin(), hours.end(), [&](const QString &k) { return write.contains(k); }))
        for (const auto &k : hours) { // in wire order, together
            write.remove(k);
            write.insert(k, n.value(k));
        }

    static const QStringList reminderDeletable{QStringLiteral("greeting"), QStringLiteral("signOff"),
                                               QStringLiteral("footerNote"), QStringLiteral("replyTo")};
    Object patch;
    auto keep = [&patch](const QString &key, const Object &ops) {
        if (!ops.isEmpty())
            patch.insert(key, ops);
    };
    auto ov = [&](const QString &k) { return o.value(k); };
    auto nv = [&](const QString &k) { return n.value(k); };
    keep(QStringLiteral("procedure_catalog"),
         catalogOps(ov(QStringLiteral("procedure_catalog")), nv(QStringLiteral("procedure_catalog"))));
    for (const QString &key : {QStringLiteral("tooth_status_colors"), QStringLiteral("visit_status_colors"),
                               QStringLiteral("confirmation_status_colors")})
        keep(key, mapOps(ov(key), nv(key), nullptr));
    keep(QStringLiteral("reminder_email_json"),
         mapOps(ov(QStringLiteral("reminder_email_json")), nv(QStringLiteral("reminder_email_json")), &reminderDeletable));
    keep(QStringLiteral("onboarding_json"),
         onboardingOps(ov(QStringLiteral("onboarding_json")), nv(QStringLiteral("onboarding_json"))));
    for (const QString &key : {QStringLiteral("working_days_csv"), QStringLiteral("muted_alert_kinds_csv")})
        keep(key, csvOps(ov(key), nv(key)));
    if (!patch.isEmpty())
        write.insert(kMergePatch, patch);
    return write;
}

Object applySettingsPatch(const Object &stored, const Object &write)
{
    Object out = stored;
    static const QStringList skipped{QStringLiteral("id"), QStringLiteral("clinic_id"), QStringLiteral("updated_at"),
                                     QStringLiteral("deleted"), kMergePatch};
    for (int i = 0; i < write.size(); ++i)
        if (!skipped.contains(write.keys()[i]))
            out.insert(write.keys()[i], write.values()[static_cast<size_t>(i)]);

    const Value &patchV = write.value(kMergePatch);
    if (patchV.isObject()) {
        const Object &patch = patchV.toObject();
        auto apply = [&](const QString &key, auto merge) {
            if (patch.contains(key))
                out.insert(key, merge(out.value(key), patch.value(key)));
        };
        apply(QStringLiteral("procedure_catalog"), mergeCatalog);
        for (const QString &key : {QStringLiteral("tooth_status_colors"), QStringLiteral("visit_status_colors"),
                                   QStringLiteral("confirmation_status_colors"), QStringLiteral("reminder_email_json")})
            apply(key, mergeMap);
        apply(QStringLiteral("onboarding_json"), mergeOnboarding);
        apply(QStringLiteral("working_days_csv"), [](const Value &c, const Value &op) { return mergeCsv(c, op, true); });
        apply(QStringLiteral("muted_alert_kinds_csv"),
              [](const Value &c, const Value &op) { return mergeCsv(c, op, false); });
    }
    const Value onboarding = out.value(QStringLiteral("onboarding_json"));
    if (onboarding.isString() || stored.contains(QStringLiteral("onboarding_json")))
        out.insert(QStringLiteral("onboarding_json"),
                   onboardingBackstop(onboarding.textForm(), stored.value(QStringLiteral("onboarding_json")).textForm()));
    return out;
}

QString onboardingBackstop(const QString &next, const QString &stored)
{
    if (next == stored)
        return next;
    const auto parsed = json::parse(next);
    if (!parsed || !parsed->isObject())
        return next;
    Object n = parsed->toObject();
    const Object s = objectOf(Value(stored));
    bool changed = false;
    if (s.value(QStringLiteral("wizard")) == Value(true) && !(n.value(QStringLiteral("wizard")) == Value(true))) {
        n.insert(QStringLiteral("wizard"), true);
        changed = true;
    }
    const auto storedDone = textSet(s.value(QStringLiteral("done")));
    const auto nextDone = textSet(n.value(QStringLiteral("done")));
    if (!storedDone.isEmpty() && !nextDone.contains(storedDone)) {
        n.insert(QStringLiteral("done"), textsValue(sortedOf(storedDone + nextDone)));
        return Value(n).toJson();
    }
    return changed ? Value(n).toJson() : next;
}

} // namespace orvik
