#include "data/repositories/offline_consent_repository.h"

#include "data/local/tables/consents_table.h"
#include "data/repositories/forms_mapping.h"
#include "data/repositories/forms_store_support.h"

namespace orvik {

namespace {
const QString kForPatient = QStringLiteral("patient_id = ? AND deleted = 0");
const QString kNewestCreated = QStringLiteral("created_at DESC");
} // namespace

std::shared_ptr<OfflineConsentRepository> OfflineConsentRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                           SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineConsentRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineConsentRepository::OfflineConsentRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                   ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<Consent>> OfflineConsentRepository::getConsentsForPatient(QString patientId)
{
    auto reading = db_->select(db::consentsTable(), kForPatient, QVariantList{patientId}, kNewestCreated);
    const auto rows = co_await std::move(reading);
    QList<Consent> out;
    for (const auto &row : rows)
        out << forms_mapping::consentOf(row);
    co_return out;
}

Stream<QList<Consent>> OfflineConsentRepository::watchConsentsForPatient(QString patientId)
{
    return store::watchMany<Consent>(*db_, db::consentsTable(), kForPatient, {patientId}, kNewestCreated,
                                     &forms_mapping::consentOf);
}

QCoro::Task<> OfflineConsentRepository::saveConsent(Consent consent)
{
    auto saving = forms_store::saveRow(engine_, forms_mapping::consentRow(consent, session_.clinicId),
                                       &forms_mapping::consentPayload);
    co_await std::move(saving);
}

QCoro::Task<> OfflineConsentRepository::saveSignatureUrl(QString id, QString url)
{
    const WriteStamp stamp = store::beginWrite(engine_, remoteTable()); // refused like any write, even for no URL
    if (url.trimmed().isEmpty())
        co_return;
    db::Companion changes(db::consentsTable());
    changes.set(QStringLiteral("signature_url"), url);
    // an empty URL waits for its file like a null one (the upload retrier reads both so), so both take the link
    auto linking =
        forms_store::updateRowStamped(engine_, stamp, std::move(id), std::move(changes),
                                      QStringLiteral("deleted = 0 AND (signature_url IS NULL OR signature_url = '')"),
                                      QVariantList(), &forms_mapping::consentPayload);
    co_await std::move(linking);
}

QCoro::Task<> OfflineConsentRepository::setDeleted(QString id, bool deleted)
{
    db::Companion changes(db::consentsTable());
    changes.set(QStringLiteral("deleted"), deleted);
    auto writing = forms_store::updateRow(engine_, std::move(id), std::move(changes), QString(), QVariantList(),
                                          &forms_mapping::consentPayload);
    co_await std::move(writing);
}

QCoro::Task<> OfflineConsentRepository::deleteConsent(QString id)
{
    auto deleting = setDeleted(std::move(id), true);
    co_await std::move(deleting);
}

QCoro::Task<> OfflineConsentRepository::restoreConsent(QString id)
{
    auto restoring = setDeleted(std::move(id), false);
    co_await std::move(restoring);
}

void OfflineConsentRepository::assertCanWrite()
{
    store::beginWrite(engine_, remoteTable());
}

QCoro::Task<> OfflineConsentRepository::applyRemote(QJsonObject row)
{
    forms_store::PullKeeps keeps;
    keeps.localColumns = {QStringLiteral("signature_path")};
    auto applying = forms_store::applyRemote(*db_, engine_, db::consentsTable(), std::move(row), session_.clinicId,
                                             std::move(keeps));
    co_await std::move(applying);
}

} // namespace orvik
