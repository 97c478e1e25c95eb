#include "domain/alerts/alert_rules.h"

#include "core/alerts/alert_catalog.h"
#include "domain/use_cases/billing/money_rounding.h"

#include <QSet>

#include <algorithm>

namespace orvik {

namespace {

constexpr qint64 kCancelHorizonSecs = 14LL * 24 * 60 * 60;
constexpr qint64 kZeroLengthVisitSecs = 60;
const QString kMiddleDot = QStringLiteral(" \u00B7 ");

QString code(AlertKind kind)
{
    return AlertCatalog::of(kind).code;
}

AlertDraft draft(AlertKind kind, const QString &keyTail, std::optional<QString> entityId,
                 std::optional<QString> patientId, QString label, json::Object args)
{
    AlertDraft d;
    d.kind = kind;
    d.dedupeKey = code(kind) + QLatin1Char(':') + keyTail;
    d.entityId = std::move(entityId);
    d.patientId = std::move(patientId);
    d.label = std::move(label);
    d.args = std::move(args);
    return d;
}

bool sameValue(const json::Value &a, const json::Value &b)
{
    if (a.isNumber() && b.isNumber()) {
        if (a.isInteger() && b.isInteger())
            return a.toInteger() == b.toInteger();
        return a.toDouble() == b.toDouble();
    }
    return a == b;
}

int severityRank(const QString &severity)
{
    if (severity == QLatin1String("critical"))
        return 2;
    if (severity == QLatin1String("warning"))
        return 1;
    return 0;
}

QDate localDate(const QDateTime &at)
{
    return at.toLocalTime().date();
}

} // namespace

bool AlertDraft::differsFrom(const json::Object &storedArgs, const QString &storedLabel) const
{
    if (storedLabel != label || storedArgs.size() != args.size())
        return true;
    for (const QString &key : args.keys()) {
        if (!storedArgs.contains(key) || !sameValue(storedArgs.value(key), args.value(key)))
            return true;
    }
    return false;
}

QString alertDayKey(const QDate &day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString alertIsoText(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime localMidnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

QList<AlertDraft> lowStockAlerts(const QList<LowStockInput> &items)
{
    QList<AlertDraft> out;
    for (const LowStockInput &item : items) {
        if (item.reorderLevel < 1 || item.quantity > item.reorderLevel)
            continue;
        json::Object args;
        args.insert(QStringLiteral("quantity"), json::Value(static_cast<long long>(item.quantity)));
        args.insert(QStringLiteral("reorderLevel"), json::Value(static_cast<long long>(item.reorderLevel)));
        const QString unit = item.unit.trimmed();
        if (!unit.isEmpty())
            args.insert(QStringLiteral("unit"), unit);
        out << draft(AlertKind::lowStock, item.itemId, item.itemId, std::nullopt, item.itemName, std::move(args));
    }
    return out;
}

bool slotRefilled(const CancelledVisitInput &visit, const QList<BookedSlotInput> &booked)
{
    const QString operatory = visit.operatoryId.trimmed();
    if (operatory.isEmpty())
        return false;
    const QDateTime end = visit.end > visit.start ? visit.end : visit.start.addSecs(kZeroLengthVisitSecs);
    return std::any_of(booked.begin(), booked.end(), [&](const BookedSlotInput &slot) {
        return slot.operatoryId.trimmed() == operatory && slot.start < end && slot.end > visit.start;
    });
}

QList<AlertDraft> cancelledVisitAlerts(const QList<CancelledVisitInput> &cancelled,
                                       const QList<BookedSlotInput> &booked, const QDateTime &now)
{
    const QDateTime horizon = now.addSecs(kCancelHorizonSecs);
    QList<AlertDraft> out;
    for (const CancelledVisitInput &visit : cancelled) {
        if (!(visit.start > now) || visit.start > horizon || slotRefilled(visit, booked))
            continue;
        const QTime time = visit.start.toLocalTime().time();
        json::Object args;
        args.insert(QStringLiteral("startIso"), alertIsoText(visit.start));
        args.insert(QStringLiteral("minutes"), json::Value(time.hour() * 60 + time.minute()));
        out << draft(AlertKind::appointmentCancelled, visit.appointmentId, visit.appointmentId, visit.patientId,
                     visit.patientName, std::move(args));
    }
    return out;
}

QList<AlertDraft> urgentRequestAlerts(const QList<UrgentRequestInput> &requests)
{
    QList<AlertDraft> out;
    for (const UrgentRequestInput &request : requests) {
        json::Object args;
        args.insert(QStringLiteral("waitingSinceIso"), alertIsoText(request.waitingSince));
        const QString reason = request.reason.trimmed();
        if (!reason.isEmpty())
            args.insert(QStringLiteral("reason"), reason);
        out << draft(AlertKind::urgentRequest, request.requestId, request.requestId, request.patientId, request.name,
                     std::move(args));
    }
    return out;
}

QList<AlertDraft> labCaseLateAlerts(const QList<LabCaseDueInput> &cases, const QDateTime &now)
{
    const QDate today = localDate(now);
    QList<AlertDraft> out;
    for (const LabCaseDueInput &c : cases) {
        if (!(c.appointmentStart > now))
            continue;
        const QDate expectedDay = localDate(c.expectedReturn);
        const QDate appointmentDay = localDate(c.appointmentStart);
        const bool overdue = expectedDay < today;
        if (appointmentDay >= expectedDay && !overdue)
            continue;
        json::Object args;
        args.insert(QStringLiteral("expectedIso"), alertIsoText(c.expectedReturn));
        args.insert(QStringLiteral("appointmentIso"), alertIsoText(c.appointmentStart));
        const QString lab = c.labName.trimmed();
        if (!lab.isEmpty())
            args.insert(QStringLiteral("lab"), lab);
        if (overdue)
            args.insert(QStringLiteral("overdue"), true);
        out << draft(AlertKind::labCaseLate, c.caseId, c.caseId, c.patientId, c.patientName, std::move(args));
    }
    return out;
}

std::optional<QDateTime> nextWorkingDay(const QDateTime &now, const WorkingDayTest &worksOn)
{
    const QDate today = localDate(now);
    for (int i = 1; i <= 3; ++i) {
        const QDate day = today.addDays(i);
        if (!worksOn || worksOn(day.dayOfWeek()))
            return localMidnight(day);
    }
    return std::nullopt;
}

QList<AlertDraft> unconfirmedTomorrowAlerts(const QList<UnconfirmedVisitInput> &visits, const QDateTime &now,
                                            const WorkingDayTest &worksOn)
{
    if (visits.isEmpty())
        return {};
    const auto day = nextWorkingDay(now, worksOn);
    if (!day)
        return {};
    const QDateTime dayEnd = localMidnight(localDate(*day).addDays(1));
    const auto count = std::count_if(visits.begin(), visits.end(), [&](const UnconfirmedVisitInput &v) {
        return v.start >= *day && v.start < dayEnd;
    });
    if (count == 0)
        return {};
    json::Object args;
    args.insert(QStringLiteral("count"), json::Value(static_cast<long long>(count)));
    args.insert(QStringLiteral("dateIso"), alertIsoText(*day));
    return {draft(AlertKind::unconfirmedTomorrow, alertDayKey(localDate(*day)), std::nullopt, std::nullopt, QString(),
                  std::move(args))};
}

QStringList orderMedicalFlags(const QList<MedicalFlagInput> &flags)
{
    struct Kept {
        int rank;
        QString label;
    };
    QList<Kept> kept;
    for (const MedicalFlagInput &flag : flags) {
        const QString label = flag.label.trimmed();
        if (label.isEmpty() || flag.severity == QLatin1String("info"))
            continue;
        kept << Kept{severityRank(flag.severity), label};
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        return a.label.compare(b.label) < 0;
    });
    QStringList out;
    for (const Kept &k : kept)
        if (!out.contains(k.label))
            out << k.label;
    return out;
}

QList<AlertDraft> medicalAlertTodayAlerts(const QList<MedicalAlertInput> &inputs, const QDateTime &now)
{
    const QDate today = localDate(now);
    const QDateTime dayStart = localMidnight(today);
    const QDateTime dayEnd = localMidnight(today.addDays(1));
    const QString dayKey = alertDayKey(today);
    QSet<QString> done;
    QList<AlertDraft> out;
    for (const MedicalAlertInput &input : inputs) {
        const QStringList labels = orderMedicalFlags(input.flags);
        if (labels.isEmpty() || input.appointmentStart < dayStart || input.appointmentStart >= dayEnd
            || done.contains(input.patientId))
            continue;
        done.insert(input.patientId);
        json::Object args;
        args.insert(QStringLiteral("alerts"), labels.join(kMiddleDot));
        args.insert(QStringLiteral("startIso"), alertIsoText(input.appointmentStart));
        const bool critical = std::any_of(input.flags.begin(), input.flags.end(),
                                          [](const MedicalFlagInput &f) { return f.isCritical(); });
        if (critical)
            args.insert(QStringLiteral("critical"), true);
        out << draft(AlertKind::medicalAlertToday, dayKey + QLatin1Char(':') + input.patientId, input.patientId,
                     input.patientId, input.patientName, std::move(args));
    }
    return out;
}

QList<AlertDraft> overdueBalanceAlerts(const QList<ArLedgerEntry> &entries, const QHash<QString, QString> &names,
                                       const QDateTime &now, int overdueDays)
{
    QList<AlertDraft> out;
    for (const ArPatientOverdue &owing : overdueByPatient(entries, now, overdueDays)) {
        if (owing.amount < kOverdueAlertThreshold)
            continue;
        json::Object args;
        args.insert(QStringLiteral("amount"), json::Value(roundMoney(owing.amount)));
        args.insert(QStringLiteral("days"), json::Value(overdueDays));
        out << draft(AlertKind::overdueBalance, owing.patientId, owing.patientId, owing.patientId,
                     names.value(owing.patientId), std::move(args));
    }
    return out;
}

QList<AlertDraft> buildAlertDrafts(const AlertRuleInputs &in)
{
    QList<AlertDraft> out;
    out << lowStockAlerts(in.lowStock);
    out << cancelledVisitAlerts(in.cancelledVisits, in.bookedSlots, in.now);
    out << urgentRequestAlerts(in.urgentRequests);
    out << labCaseLateAlerts(in.labCasesDue, in.now);
    out << unconfirmedTomorrowAlerts(in.unconfirmedVisits, in.now, in.worksOn);
    out << medicalAlertTodayAlerts(in.medicalAlerts, in.now);
    out << overdueBalanceAlerts(in.agedLedger, in.patientNames, in.now, in.overdueDays);
    return out;
}

} // namespace orvik
