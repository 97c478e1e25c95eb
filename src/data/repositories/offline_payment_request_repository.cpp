#include "data/repositories/offline_payment_request_repository.h"

#include "data/local/tables/payment_requests_table.h"
#include "data/repositories/billing_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
const QString kLiveOfPatient = QStringLiteral("patient_id = ? AND deleted = 0");
const QString kNewestFirst = QStringLiteral("created_at DESC");
const QString kPatientId = QStringLiteral("patient_id");
const QString kClinicId = QStringLiteral("clinic_id");
const QString kEmailedAt = QStringLiteral("emailed_at");
} // namespace

std::shared_ptr<OfflinePaymentRequestRepository>
OfflinePaymentRequestRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePaymentRequestRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePaymentRequestRepository::OfflinePaymentRequestRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                 SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<std::optional<PaymentRequest>> OfflinePaymentRequestRepository::getById(QString id)
{
    auto reading = db_->selectOne(db::paymentRequestsTable(), QStringLiteral("id = ? AND deleted = 0"), QVariantList{id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    co_return billing_mapping::paymentRequestOf(*row);
}

QCoro::Task<QList<PaymentRequest>> OfflinePaymentRequestRepository::getForPatient(QString patientId)
{
    auto reading = db_->select(db::paymentRequestsTable(), kLiveOfPatient, QVariantList{patientId}, kNewestFirst);
    const auto rows = co_await std::move(reading);
    QList<PaymentRequest> out;
    for (const auto &row : rows)
        out << billing_mapping::paymentRequestOf(row);
    co_return out;
}

Stream<QList<PaymentRequest>> OfflinePaymentRequestRepository::watchForPatient(QString patientId)
{
    return store::watchMany<PaymentRequest>(*db_, db::paymentRequestsTable(), kLiveOfPatient, {patientId}, kNewestFirst,
                                            &billing_mapping::paymentRequestOf);
}

QCoro::Task<QSet<QString>> OfflinePaymentRequestRepository::referencesInUse()
{
    // Deleted requests too: a reference once handed to a patient is never handed out again.
    auto reading = db_->query(QStringLiteral("SELECT reference FROM payment_requests WHERE reference IS NOT NULL"));
    const auto result = co_await std::move(reading);
    QSet<QString> out;
    for (const auto &row : result.rows)
        out.insert(row[0].toString());
    co_return out;
}

QCoro::Task<> OfflinePaymentRequestRepository::save(PaymentRequest request)
{
    auto saving = store::saveWholeRow(*db_, engine_, billing_mapping::paymentRequestValues(request, session_.clinicId),
                                      store::PayloadSource::writtenValues);
    co_await std::move(saving);
}

QCoro::Task<> OfflinePaymentRequestRepository::markEmailed(QString id, QDateTime emailedAt)
{
    db::Companion changes(db::paymentRequestsTable());
    changes.set(kEmailedAt, emailedAt);
    // Only a live request; the payload names the row it belongs to and the one column changed.
    QStringList payloadColumns{kPatientId, kClinicId, kEmailedAt};
    auto writing = store::writeColumnsWhere(*db_, engine_, std::move(id), std::move(changes), std::move(payloadColumns),
                                            QStringLiteral("deleted = 0"), QVariantList());
    co_await std::move(writing);
}

QCoro::Task<> OfflinePaymentRequestRepository::deleteRequest(QString id)
{
    auto deleting = store::softDeleteQueuing(
        *db_, engine_, db::paymentRequestsTable(), std::move(id), [](const db::TableRow &stored) {
            return store::payloadOfColumns(
                stored,
                {QStringLiteral("id"), kPatientId, kClinicId, QStringLiteral("updated_at"), QStringLiteral("deleted")});
        });
    co_await std::move(deleting);
}

QCoro::Task<> OfflinePaymentRequestRepository::applyRemote(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::paymentRequestsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
