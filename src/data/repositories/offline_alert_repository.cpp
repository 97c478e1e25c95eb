#include "data/repositories/offline_alert_repository.h"

#include "data/local/tables/alert_receipts_table.h"
#include "data/local/tables/alerts_table.h"
#include "data/repositories/forms_mapping.h"
#include "data/repositories/forms_store_support.h"
#include "data/repositories/store_frame.h"

#include <algorithm>

namespace orvik {

namespace {

const QString kReceipts = QStringLiteral("alert_receipts");
const QString kById = QStringLiteral("id = ?");

QList<Alert> sortedAlerts(const std::vector<db::TableRow> &rows)
{
    QList<Alert> out;
    for (const auto &row : rows)
        if (auto alert = forms_mapping::alertOf(row))
            out << std::move(*alert);
    std::stable_sort(out.begin(), out.end(), &Alert::before);
    return out;
}

} // namespace

std::shared_ptr<OfflineAlertRepository> OfflineAlertRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                       SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineAlertRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    std::weak_ptr<OfflineAlertRepository> weak = store;
    engine.registerHandler(std::make_shared<FunctionSyncHandler>(kReceipts, [weak](QJsonObject row) -> QCoro::Task<> {
        auto self = weak.lock();
        if (!self)
            co_return;
        auto applying = self->applyRemoteReceipt(std::move(row));
        co_await std::move(applying);
    }));
    return store;
}

OfflineAlertRepository::OfflineAlertRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                               ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

// ---- alerts ----

QCoro::Task<QList<Alert>> OfflineAlertRepository::getAlerts()
{
    auto reading = db_->select(db::alertsTable(), QStringLiteral("deleted = 0"), QVariantList{});
    const auto rows = co_await std::move(reading);
    co_return sortedAlerts(rows);
}

Stream<QList<Alert>> OfflineAlertRepository::watchAlerts()
{
    return db_->watchRows(db::alertsTable(), QStringLiteral("deleted = 0 AND resolved_at IS NULL"), {}, QString())
        .map([](const std::vector<db::TableRow> &rows) { return sortedAlerts(rows); });
}

QCoro::Task<> OfflineAlertRepository::save(Alert alert)
{
    auto saving =
        forms_store::saveRow(engine_, forms_mapping::alertRow(alert, session_.clinicId), &forms_mapping::alertPayload);
    co_await std::move(saving);
}

QCoro::Task<> OfflineAlertRepository::resolve(QString id, QDateTime at)
{
    db::Companion changes(db::alertsTable());
    changes.set(QStringLiteral("resolved_at"), at);
    auto resolving =
        forms_store::updateRow(engine_, std::move(id), std::move(changes), QStringLiteral("resolved_at IS NULL"),
                               QVariantList(), &forms_mapping::alertPayload);
    co_await std::move(resolving);
}

QCoro::Task<int> OfflineAlertRepository::purgeResolvedBefore(QDateTime cutoff)
{
    // the gate runs even when nothing is to be purged; the stamp is the one purge time of every row
    const WriteStamp stamp = store::beginWrite(engine_, remoteTable());
    auto purged = std::make_shared<int>(0);
    SyncEngine::WriteBody body = [cutoff, purged](WriteScope &write) -> QCoro::Task<> {
        const auto &alerts = db::alertsTable();
        const auto &receipts = db::alertReceiptsTable();
        auto selecting = write.db().select(
            alerts, QStringLiteral("deleted = 0 AND resolved_at IS NOT NULL AND resolved_at < ?"), QVariantList{cutoff});
        const auto rows = co_await std::move(selecting);
        for (const auto &row : rows) {
            const QString id = row.text(QStringLiteral("id"));
            db::Companion gone(alerts);
            gone.set(QStringLiteral("deleted"), true);
            gone.set(QStringLiteral("updated_at"), write.now());
            auto marking = write.db().update(gone, kById, QVariantList{id});
            co_await std::move(marking);
            auto rereading = write.db().selectOne(alerts, kById, QVariantList{id});
            const auto stored = co_await std::move(rereading);
            if (stored) {
                auto queueing = write.enqueueUpsert(
                    alerts.sqlName, id, forms_store::stamped(forms_mapping::alertPayload(*stored), write.now()));
                co_await std::move(queueing);
            }
            auto selectingReceipts =
                write.db().select(receipts, QStringLiteral("deleted = 0 AND alert_id = ?"), QVariantList{id});
            const auto live = co_await std::move(selectingReceipts);
            for (const auto &receipt : live) {
                const QString receiptId = receipt.text(QStringLiteral("id"));
                db::Companion receiptGone(receipts);
                receiptGone.set(QStringLiteral("deleted"), true);
                receiptGone.set(QStringLiteral("updated_at"), write.now());
                auto markingReceipt = write.db().update(receiptGone, kById, QVariantList{receiptId});
                co_await std::move(markingReceipt);
                auto rereadingReceipt = write.db().selectOne(receipts, kById, QVariantList{receiptId});
                const auto storedReceipt = co_await std::move(rereadingReceipt);
                if (!storedReceipt)
                    continue;
                auto queueingReceipt =
                    write.enqueueUpsert(receipts.sqlName, receiptId,
                                        forms_store::stamped(forms_mapping::receiptPayload(*storedReceipt), write.now()));
                co_await std::move(queueingReceipt);
            }
        }
        *purged = static_cast<int>(rows.size());
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *purged;
}

QCoro::Task<> OfflineAlertRepository::applyRemote(QJsonObject row)
{
    // a pulled alert without its key takes its id as the key
    const auto key = row.value(QStringLiteral("dedupe_key"));
    if ((key.isUndefined() || key.isNull()) && row.value(QStringLiteral("id")).isString())
        row.insert(QStringLiteral("dedupe_key"), row.value(QStringLiteral("id")));
    auto applying = forms_store::applyRemote(*db_, engine_, db::alertsTable(), std::move(row), session_.clinicId,
                                             forms_store::PullKeeps{});
    co_await std::move(applying);
}

// ---- receipts ----

Stream<QList<AlertReceipt>> OfflineAlertRepository::watchReceipts(QString userId)
{
    return store::watchMany<AlertReceipt>(*db_, db::alertReceiptsTable(), QStringLiteral("deleted = 0 AND user_id = ?"),
                                          {userId}, QString(), &forms_mapping::receiptOf);
}

QCoro::Task<std::optional<db::TableRow>> OfflineAlertRepository::readReceipt(QString receiptId)
{
    auto reading = db_->selectOne(db::alertReceiptsTable(), kById, QVariantList{receiptId});
    co_return co_await std::move(reading);
}

QCoro::Task<bool> OfflineAlertRepository::countsForCurrentRaising(std::optional<QDateTime> at, QString alertId)
{
    if (!at)
        co_return false;
    auto reading = db_->selectOne(db::alertsTable(), kById, QVariantList{alertId});
    const auto alert = co_await std::move(reading);
    if (!alert)
        co_return true; // not on this device yet, or removed: taken as applying to it
    // raised_at comes from SyncClock like every read and dismissal time, so the two are comparable
    co_return *at >= alert->dateTime(QStringLiteral("raised_at")).addSecs(-kRaisingGraceSeconds);
}

QCoro::Task<> OfflineAlertRepository::writeReceipt(WriteStamp stamp, QString alertId, QString userId,
                                                   std::optional<QDateTime> readAt, std::optional<QDateTime> dismissedAt)
{
    db::Companion values(db::alertReceiptsTable());
    values.set(QStringLiteral("id"), AlertReceipt::receiptId(alertId, userId));
    values.set(QStringLiteral("alert_id"), alertId);
    values.set(QStringLiteral("user_id"), userId);
    values.set(QStringLiteral("read_at"), readAt ? QVariant(*readAt) : QVariant());
    values.set(QStringLiteral("dismissed_at"), dismissedAt ? QVariant(*dismissedAt) : QVariant());
    values.set(QStringLiteral("clinic_id"), session_.clinicId);
    auto saving =
        forms_store::saveRowStamped(engine_, std::move(stamp), std::move(values), &forms_mapping::receiptPayload);
    co_await std::move(saving);
}

QCoro::Task<> OfflineAlertRepository::dismiss(QString alertId, QString userId)
{
    if (userId.isEmpty())
        co_return;
    auto reading = readReceipt(AlertReceipt::receiptId(alertId, userId));
    const auto existing = co_await std::move(reading);
    std::optional<QDateTime> keptRead;
    if (existing && !existing->boolean(QStringLiteral("deleted"))) {
        const auto readAt = existing->dateTimeOrNull(QStringLiteral("read_at"));
        auto judging = countsForCurrentRaising(readAt, alertId);
        if (co_await std::move(judging))
            keptRead = readAt;
    }
    const WriteStamp stamp = store::beginWrite(engine_, kReceipts);
    const QDateTime dismissedAt = stamp.now;
    auto writing = writeReceipt(stamp, alertId, userId, keptRead ? keptRead : dismissedAt, dismissedAt);
    co_await std::move(writing);
}

QCoro::Task<> OfflineAlertRepository::undismiss(QString alertId, QString userId)
{
    if (userId.isEmpty())
        co_return;
    auto reading = readReceipt(AlertReceipt::receiptId(alertId, userId));
    const auto existing = co_await std::move(reading);
    if (!existing)
        co_return;
    const WriteStamp stamp = store::beginWrite(engine_, kReceipts);
    auto writing =
        writeReceipt(stamp, alertId, userId, existing->dateTimeOrNull(QStringLiteral("read_at")), std::nullopt);
    co_await std::move(writing);
}

QCoro::Task<> OfflineAlertRepository::markRead(QStringList alertIds, QString userId)
{
    if (userId.isEmpty())
        co_return;
    for (const QString &alertId : alertIds) {
        auto reading = readReceipt(AlertReceipt::receiptId(alertId, userId));
        const auto existing = co_await std::move(reading);
        if (existing && !existing->boolean(QStringLiteral("deleted"))) {
            auto judging = countsForCurrentRaising(existing->dateTimeOrNull(QStringLiteral("read_at")), alertId);
            if (co_await std::move(judging))
                continue;
        }
        const WriteStamp stamp = store::beginWrite(engine_, kReceipts);
        const std::optional<QDateTime> dismissedAt =
            existing ? existing->dateTimeOrNull(QStringLiteral("dismissed_at")) : std::nullopt;
        auto writing = writeReceipt(stamp, alertId, userId, stamp.now, dismissedAt);
        co_await std::move(writing);
    }
}

QCoro::Task<> OfflineAlertRepository::applyRemoteReceipt(QJsonObject row)
{
    auto applying = forms_store::applyRemote(*db_, engine_, db::alertReceiptsTable(), std::move(row), session_.clinicId,
                                             forms_store::PullKeeps{});
    co_await std::move(applying);
}

} // namespace orvik
