#include "data/alerts/alert_input_reads.h"

#include "data/analytics/analytics_service.h"
#include "data/local/table/sql_value.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/lab_cases_table.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/lab/lab_case_status.h"

namespace orvik {

namespace {

constexpr qint64 kReadBeforeSecs = 60 * 60;
constexpr qint64 kReadAheadSecs = 15LL * 24 * 60 * 60;
constexpr qint64 kDaySecs = 24LL * 60 * 60;
constexpr qint64 kZeroLengthVisitSecs = 60;

// "?,?,?" for an IN list of n values.
QString marks(qsizetype n)
{
    QStringList out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out << QStringLiteral("?");
    return out.join(u',');
}

QVariantList argsOf(const QStringList &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const QString &v : values)
        out << v;
    return out;
}

QString personName(const QVariant &first, const QVariant &last)
{
    return (first.toString() + QLatin1Char(' ') + last.toString()).trimmed();
}

QDateTime dateTimeOf(const QVariant &stored)
{
    return db::fromStorage(db::SqlType::DateTime, stored).toDateTime();
}

// One result row's columns by name.
struct Cells {
    const db::ResultSet &rs;
    const std::vector<QVariant> &row;
    QVariant operator[](const QString &column) const
    {
        const int at = rs.columnIndex(column);
        return at < 0 ? QVariant() : row[static_cast<size_t>(at)];
    }
};

const QString kPatientColumns = QStringLiteral("p.id AS \"p.id\", p.first_name AS \"p.first_name\", "
                                               "p.last_name AS \"p.last_name\", p.deleted AS \"p.deleted\", "
                                               "p.status AS \"p.status\"");

bool joinedPatientInWorkingSet(const Cells &c)
{
    return c[QStringLiteral("p.deleted")].toLongLong() == 0
        && PatientStatus::inWorkingSet(c[QStringLiteral("p.status")].isValid()
                                           ? std::optional<QString>(c[QStringLiteral("p.status")].toString())
                                           : std::nullopt);
}

} // namespace

QCoro::Task<QList<ArLedgerEntry>> AlertInputReads::agedLedger(QDateTime now, int overdueDays)
{
    const QDateTime cutoff = now.addSecs(-kDaySecs * overdueDays);
    auto readingCandidates =
        db_.query(QStringLiteral("SELECT DISTINCT patient_id FROM ledger_entries WHERE deleted = 0 "
                                 "AND clinic_id = ? AND type = 'Charge' AND date < ?"),
                  QVariantList{clinicId_, cutoff});
    const db::ResultSet candidates = co_await std::move(readingCandidates);
    QStringList ids;
    for (const auto &row : candidates.rows)
        if (const QString id = row[0].toString(); !id.isEmpty())
            ids << id;
    if (ids.isEmpty())
        co_return QList<ArLedgerEntry>();

    auto readingLive = db_.query(
        QStringLiteral("SELECT id FROM patients WHERE deleted = 0 AND id IN (%1)").arg(marks(ids.size())), argsOf(ids));
    const db::ResultSet live = co_await std::move(readingLive);
    QStringList kept;
    for (const auto &row : live.rows)
        kept << row[0].toString();
    if (kept.isEmpty())
        co_return QList<ArLedgerEntry>();

    QVariantList args{clinicId_};
    args << argsOf(kept);
    auto readingRows = db_.query(QStringLiteral("SELECT id, patient_id, type, amount, date FROM ledger_entries "
                                                "WHERE deleted = 0 AND clinic_id = ? AND patient_id IN (%1)")
                                     .arg(marks(kept.size())),
                                 args);
    const db::ResultSet rs = co_await std::move(readingRows);
    QList<LedgerEntry> rows;
    for (const auto &row : rs.rows) {
        LedgerEntry e;
        e.id = row[0].toString();
        e.patientId = row[1].toString();
        e.type = row[2].toString();
        e.amount = row[3].toDouble();
        e.date = dateTimeOf(row[4]);
        rows << e;
    }
    const QSet<QString> members(kept.begin(), kept.end());
    co_return AnalyticsService::agingEntries(rows, [&members](const QString &id) { return members.contains(id); });
}

QCoro::Task<QList<CancelledVisitInput>> AlertInputReads::cancelledVisits(QDateTime now)
{
    const QString sql = QStringLiteral("SELECT %1, %2 FROM appointments a LEFT JOIN patients p ON p.id = a.patient_id "
                                       "WHERE a.deleted = 0 AND a.clinic_id = ? AND a.visit_status = 'cancelled' "
                                       "AND a.start_time > ? AND a.start_time < ? ORDER BY a.start_time, a.id")
                            .arg(db::aliasedColumnsSql(db::appointmentsTable(), QStringLiteral("a")), kPatientColumns);
    auto reading = db_.query(sql, QVariantList{clinicId_, now.addSecs(-kReadBeforeSecs), now.addSecs(kReadAheadSecs)});
    const db::ResultSet rs = co_await std::move(reading);
    QList<CancelledVisitInput> out;
    for (int i = 0; i < rs.size(); ++i) {
        const auto a = db::TableRow::fromResult(db::appointmentsTable(), rs, i, QStringLiteral("a"));
        const Cells c{rs, rs.rows[static_cast<size_t>(i)]};
        const QString name = c[QStringLiteral("p.id")].isValid()
            ? personName(c[QStringLiteral("p.first_name")], c[QStringLiteral("p.last_name")])
            : QString();
        out << CancelledVisitInput{a.text(QStringLiteral("id")),           a.dateTime(QStringLiteral("start_time")),
                                   a.text(QStringLiteral("patient_id")),   name,
                                   a.dateTime(QStringLiteral("end_time")), a.text(QStringLiteral("operatory_id"))};
    }
    co_return out;
}

QCoro::Task<QList<LowStockInput>> AlertInputReads::lowStock()
{
    auto reading = db_.select(db::inventoryItemsTable(), QStringLiteral("deleted = 0 AND clinic_id = ?"),
                              QVariantList{clinicId_}, QStringLiteral("name, id"));
    const auto rows = co_await std::move(reading);
    QList<LowStockInput> out;
    for (const auto &row : rows)
        out << LowStockInput{row.text(QStringLiteral("id")), row.text(QStringLiteral("name")),
                             row.integer(QStringLiteral("quantity")), row.integer(QStringLiteral("reorder_level")),
                             row.text(QStringLiteral("unit"))};
    co_return out;
}

QCoro::Task<QList<BookedSlotInput>> AlertInputReads::bookedSlots(QList<CancelledVisitInput> cancelled)
{
    QStringList operatories;
    std::optional<QDateTime> earliest;
    std::optional<QDateTime> latest;
    for (const CancelledVisitInput &v : cancelled) {
        if (v.operatoryId.trimmed().isEmpty())
            continue;
        // the rules give a visit without length its first minute; read that far too
        const QDateTime end = v.end > v.start ? v.end : v.start.addSecs(kZeroLengthVisitSecs);
        if (!earliest || v.start < *earliest)
            earliest = v.start;
        if (!latest || end > *latest)
            latest = end;
        if (!operatories.contains(v.operatoryId))
            operatories << v.operatoryId;
    }
    if (operatories.isEmpty())
        co_return QList<BookedSlotInput>();
    QVariantList args{clinicId_};
    args << argsOf(operatories) << *latest << *earliest;
    auto reading = db_.select(db::appointmentsTable(),
                              QStringLiteral("deleted = 0 AND clinic_id = ? AND visit_status <> 'cancelled' "
                                             "AND operatory_id IN (%1) AND start_time < ? AND end_time > ?")
                                  .arg(marks(operatories.size())),
                              args, QStringLiteral("start_time, id"));
    const auto rows = co_await std::move(reading);
    QList<BookedSlotInput> out;
    for (const auto &row : rows)
        out << BookedSlotInput{row.text(QStringLiteral("operatory_id")), row.dateTime(QStringLiteral("start_time")),
                               row.dateTime(QStringLiteral("end_time"))};
    co_return out;
}

QCoro::Task<QList<UrgentRequestInput>> AlertInputReads::urgentRequests()
{
    const QString sql = QStringLiteral("SELECT r.id, r.created_at, r.patient_id, r.contact_name, r.reason, %1 "
                                       "FROM appointment_requests r LEFT JOIN patients p ON p.id = r.patient_id "
                                       "WHERE r.deleted = 0 AND r.clinic_id = ? AND r.priority = 'urgent' "
                                       "AND r.status = 'waiting' ORDER BY r.created_at, r.id")
                            .arg(kPatientColumns);
    auto reading = db_.query(sql, QVariantList{clinicId_});
    const db::ResultSet rs = co_await std::move(reading);
    QList<UrgentRequestInput> out;
    for (const auto &row : rs.rows) {
        const Cells c{rs, row};
        const bool joined = c[QStringLiteral("p.id")].isValid();
        if (joined && !joinedPatientInWorkingSet(c))
            continue;
        const QString patientId = row[2].toString();
        out << UrgentRequestInput{row[0].toString(), dateTimeOf(row[1]),
                                  patientId.isEmpty() ? std::nullopt : std::optional<QString>(patientId),
                                  joined ? personName(c[QStringLiteral("p.first_name")], c[QStringLiteral("p.last_name")])
                                         : row[3].toString().trimmed(),
                                  row[4].toString()};
    }
    co_return out;
}

QCoro::Task<QList<LabCaseDueInput>> AlertInputReads::labCasesDue(QDateTime now)
{
    auto reading = db_.select(db::labCasesTable(),
                              QStringLiteral("deleted = 0 AND clinic_id = ? AND status NOT IN "
                                             "('Received', 'Seated', 'Completed')"),
                              QVariantList{clinicId_}, QStringLiteral("expected_return_date, id"));
    const auto cases = co_await std::move(reading);
    QList<LabCaseDueInput> out;
    for (const auto &labCase : cases) {
        if (LabCaseStatus::normalize(labCase.text(QStringLiteral("status"))) != LabCaseStatus::sent)
            continue;
        const QString patientId = labCase.text(QStringLiteral("patient_id"));
        auto readingPatient = db_.query(QStringLiteral("SELECT first_name, last_name, deleted, status FROM patients "
                                                       "WHERE id = ? AND clinic_id = ? LIMIT 1"),
                                        QVariantList{patientId, clinicId_});
        const db::ResultSet patient = co_await std::move(readingPatient);
        QString name;
        if (!patient.isEmpty()) {
            const auto &p = patient.rows.front();
            const std::optional<QString> status = p[3].isValid() ? std::optional<QString>(p[3].toString()) : std::nullopt;
            if (p[2].toLongLong() != 0 || !PatientStatus::inWorkingSet(status))
                continue;
            name = personName(p[0], p[1]);
        }
        auto readingNext = db_.query(QStringLiteral("SELECT start_time FROM appointments WHERE deleted = 0 "
                                                    "AND clinic_id = ? AND patient_id = ? AND visit_status <> "
                                                    "'cancelled' AND start_time > ? ORDER BY start_time LIMIT 1"),
                                     QVariantList{clinicId_, patientId, now});
        const db::ResultSet next = co_await std::move(readingNext);
        if (next.isEmpty())
            continue;
        out << LabCaseDueInput{labCase.text(QStringLiteral("id")),
                               labCase.dateTime(QStringLiteral("expected_return_date")),
                               dateTimeOf(next.rows.front()[0]),
                               patientId.isEmpty() ? std::nullopt : std::optional<QString>(patientId),
                               name,
                               labCase.text(QStringLiteral("lab_name"))};
    }
    co_return out;
}

QCoro::Task<QList<UnconfirmedVisitInput>> AlertInputReads::unconfirmedVisits(QDateTime now, WorkingDayTest worksOn)
{
    const auto day = nextWorkingDay(now, worksOn);
    if (!day)
        co_return QList<UnconfirmedVisitInput>();
    const QDateTime dayEnd = localMidnight(day->date().addDays(1));
    auto reading = db_.query(QStringLiteral("SELECT start_time FROM appointments WHERE deleted = 0 AND clinic_id = ? "
                                            "AND visit_status NOT IN ('cancelled', 'confirmed') "
                                            "AND confirmation_status NOT IN ('confirmed', 'declined') "
                                            "AND start_time >= ? AND start_time < ? ORDER BY start_time"),
                             QVariantList{clinicId_, *day, dayEnd});
    const db::ResultSet rs = co_await std::move(reading);
    QList<UnconfirmedVisitInput> out;
    for (const auto &row : rs.rows)
        out << UnconfirmedVisitInput{dateTimeOf(row[0])};
    co_return out;
}

QCoro::Task<QList<MedicalAlertInput>> AlertInputReads::medicalAlertsToday(QDateTime now)
{
    const QDate today = now.toLocalTime().date();
    auto readingVisits = db_.query(QStringLiteral("SELECT patient_id, start_time, visit_status FROM appointments "
                                                  "WHERE deleted = 0 AND clinic_id = ? AND start_time >= ? "
                                                  "AND start_time < ? ORDER BY start_time, id"),
                                   QVariantList{clinicId_, localMidnight(today), localMidnight(today.addDays(1))});
    const db::ResultSet visits = co_await std::move(readingVisits);
    struct Visit {
        QString patientId;
        QDateTime start;
    };
    QList<Visit> kept;
    QStringList patients;
    for (const auto &row : visits.rows) {
        if (VisitStatus::isTerminal(row[2].isValid() ? std::optional<QString>(row[2].toString()) : std::nullopt))
            continue;
        const QString patientId = row[0].toString();
        kept << Visit{patientId, dateTimeOf(row[1])};
        if (!patientId.isEmpty() && !patients.contains(patientId))
            patients << patientId;
    }
    if (patients.isEmpty())
        co_return QList<MedicalAlertInput>();

    QVariantList args{clinicId_};
    args << argsOf(patients);
    auto readingFlags = db_.query(QStringLiteral("SELECT patient_id, label, severity FROM patient_alerts WHERE "
                                                 "deleted = 0 AND clinic_id = ? AND patient_id IN (%1) ORDER BY rowid")
                                      .arg(marks(patients.size())),
                                  args);
    const db::ResultSet flagRows = co_await std::move(readingFlags);
    if (flagRows.isEmpty())
        co_return QList<MedicalAlertInput>();
    QHash<QString, QList<MedicalFlagInput>> flags;
    for (const auto &row : flagRows.rows)
        flags[row[0].toString()] << MedicalFlagInput{row[1].toString(), row[2].toString()};

    const QSet<QString> flagged(flags.keyBegin(), flags.keyEnd());
    auto readingNames = patientNames(flagged);
    const QHash<QString, QString> names = co_await std::move(readingNames);
    QList<MedicalAlertInput> out;
    for (const Visit &v : kept) {
        const auto it = flags.constFind(v.patientId);
        if (it == flags.constEnd())
            continue;
        out << MedicalAlertInput{v.patientId, v.start, names.value(v.patientId), *it};
    }
    co_return out;
}

QCoro::Task<QHash<QString, QString>> AlertInputReads::patientNames(QSet<QString> ids)
{
    QHash<QString, QString> out;
    if (ids.isEmpty())
        co_return out;
    const QStringList list(ids.begin(), ids.end());
    auto reading = db_.query(
        QStringLiteral("SELECT id, first_name, last_name FROM patients WHERE id IN (%1)").arg(marks(list.size())),
        argsOf(list));
    const db::ResultSet rs = co_await std::move(reading);
    for (const auto &row : rs.rows)
        out.insert(row[0].toString(), personName(row[1], row[2]));
    co_return out;
}

} // namespace orvik
