#include "data/repositories/offline_communication_log_repository.h"

#include "data/local/table/statements.h"
#include "data/local/tables/communication_log_table.h"
#include "data/repositories/patient_record_mapping.h"
#include "data/repositories/record_store_support.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
const QString kNewestFirst = QStringLiteral("sent_at DESC, id DESC");
const QString kPatientLines = QStringLiteral("patient_id = ? AND deleted = 0");
} // namespace

std::shared_ptr<OfflineCommunicationLogRepository>
OfflineCommunicationLogRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineCommunicationLogRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineCommunicationLogRepository::OfflineCommunicationLogRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                     SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<CommunicationEntry>> OfflineCommunicationLogRepository::getRecent(CommunicationLogCursor cursor,
                                                                                    bool failedOnly, int limit)
{
    QString where = QStringLiteral("l.deleted = 0");
    QVariantList args;
    if (failedOnly)
        where += QStringLiteral(" AND l.status = 'failed'");
    if (cursor.sentAt) {
        // The cursor is bound, never spliced: a time alone admits only earlier lines.
        if (cursor.id) {
            where += QStringLiteral(" AND (l.sent_at < ? OR (l.sent_at = ? AND l.id < ?))");
            args << *cursor.sentAt << *cursor.sentAt << *cursor.id;
        } else {
            where += QStringLiteral(" AND l.sent_at < ?");
            args << *cursor.sentAt;
        }
    }
    args << qMax(0, limit);
    const QString sql = QStringLiteral("SELECT %1, p.id AS \"p.id\", p.first_name AS \"p.first_name\", "
                                       "p.last_name AS \"p.last_name\" FROM communication_log l "
                                       "LEFT JOIN patients p ON p.id = l.patient_id WHERE %2 "
                                       "ORDER BY l.sent_at DESC, l.id DESC LIMIT ?")
                            .arg(db::aliasedColumnsSql(db::communicationLogTable(), QStringLiteral("l")), where);
    auto reading = db_->query(sql, args);
    const db::ResultSet rs = co_await std::move(reading);
    const int patientAt = rs.columnIndex(QStringLiteral("p.id"));
    const int firstAt = rs.columnIndex(QStringLiteral("p.first_name"));
    const int lastAt = rs.columnIndex(QStringLiteral("p.last_name"));
    QList<CommunicationEntry> out;
    out.reserve(rs.size());
    for (int i = 0; i < rs.size(); ++i) {
        CommunicationEntry entry = patient_record_mapping::logEntryOf(
            db::TableRow::fromResult(db::communicationLogTable(), rs, i, QStringLiteral("l")));
        const auto &values = rs.rows[static_cast<size_t>(i)];
        if (values[static_cast<size_t>(patientAt)].isValid())
            entry.patientName = (values[static_cast<size_t>(firstAt)].toString() + QLatin1Char(' ')
                                 + values[static_cast<size_t>(lastAt)].toString())
                                    .trimmed();
        out << entry;
    }
    co_return out;
}

QCoro::Task<QList<CommunicationEntry>> OfflineCommunicationLogRepository::getForPatient(QString patientId)
{
    auto reading = db_->select(db::communicationLogTable(), kPatientLines, QVariantList{patientId}, kNewestFirst);
    const auto rows = co_await std::move(reading);
    QList<CommunicationEntry> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        out << patient_record_mapping::logEntryOf(row);
    co_return out;
}

Stream<QList<CommunicationEntry>> OfflineCommunicationLogRepository::watchForPatient(QString patientId)
{
    return store::watchMany<CommunicationEntry>(*db_, db::communicationLogTable(), kPatientLines, {patientId},
                                                kNewestFirst, &patient_record_mapping::logEntryOf);
}

QCoro::Task<> OfflineCommunicationLogRepository::log(CommunicationEntry entry)
{
    db::Companion values = patient_record_mapping::logValues(entry, session_.clinicId);
    values.set(QStringLiteral("deleted"), false);
    auto logging = record::writeAndQueueStored(engine_, record::RowWrite::insertOrIgnore, std::move(values));
    co_await std::move(logging);
}

QCoro::Task<> OfflineCommunicationLogRepository::applyRemote(QJsonObject row)
{
    // A line that names no channel went by e-mail.
    const QJsonValue channel = row.value(QStringLiteral("channel"));
    if (channel.isNull() || channel.isUndefined())
        row.insert(QStringLiteral("channel"), QStringLiteral("email"));
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::communicationLogTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
