#include "data/repositories/offline_intake_form_repository.h"

#include "data/local/tables/intake_forms_table.h"
#include "data/repositories/forms_mapping.h"
#include "data/repositories/forms_store_support.h"
#include "domain/rx/intake_for_safety.h"

namespace orvik {

namespace {
const QString kForPatient = QStringLiteral("patient_id = ? AND deleted = 0");
const QString kNewestCreated = QStringLiteral("created_at DESC");
const QString kCompleted = QStringLiteral("completed");
} // namespace

std::shared_ptr<OfflineIntakeFormRepository>
OfflineIntakeFormRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineIntakeFormRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineIntakeFormRepository::OfflineIntakeFormRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                         ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<IntakeForm>> OfflineIntakeFormRepository::getFormsForPatient(QString patientId)
{
    auto reading = db_->select(db::intakeFormsTable(), kForPatient, QVariantList{patientId}, kNewestCreated);
    const auto rows = co_await std::move(reading);
    QList<IntakeForm> out;
    for (const auto &row : rows)
        out << forms_mapping::intakeOf(row);
    co_return out;
}

Stream<QList<IntakeForm>> OfflineIntakeFormRepository::watchFormsForPatient(QString patientId)
{
    return store::watchMany<IntakeForm>(*db_, db::intakeFormsTable(), kForPatient, {patientId}, kNewestCreated,
                                        &forms_mapping::intakeOf);
}

QCoro::Task<std::optional<IntakeForm>> OfflineIntakeFormRepository::getFormById(QString id)
{
    auto reading = db_->selectOne(db::intakeFormsTable(), QStringLiteral("id = ?"), QVariantList{id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    co_return forms_mapping::intakeOf(*row);
}

QCoro::Task<std::optional<IntakeForm>> OfflineIntakeFormRepository::getLatestForPatient(QString patientId)
{
    auto reading = getFormsForPatient(std::move(patientId));
    const QList<IntakeForm> live = co_await std::move(reading);
    co_return intakeForSafety(live);
}

QCoro::Task<> OfflineIntakeFormRepository::saveForm(IntakeForm form)
{
    forms_store::StoredCheck check;
    if (form.status != kCompleted) {
        check = [](const std::optional<db::TableRow> &stored) {
            if (stored && stored->text(QStringLiteral("status")) == kCompleted)
                throw IntakeFormCompletedException();
        };
    }
    auto saving = forms_store::saveRow(engine_, forms_mapping::intakeRow(form, session_.clinicId),
                                       &forms_mapping::intakePayload, std::move(check));
    co_await std::move(saving);
}

QCoro::Task<bool> OfflineIntakeFormRepository::saveSignatureUrl(QString id, QString path, QString url)
{
    const WriteStamp stamp = store::beginWrite(engine_, remoteTable());
    // a blank link would read as uploaded and the file would never be sent
    if (url.trimmed().isEmpty())
        co_return false;
    db::Companion changes(db::intakeFormsTable());
    changes.set(QStringLiteral("signature_url"), url);
    auto linking = forms_store::updateRowStamped(
        engine_, stamp, std::move(id), std::move(changes),
        QStringLiteral("deleted = 0 AND signature_path = ? AND (signature_url IS NULL OR signature_url = '')"),
        QVariantList{path}, &forms_mapping::intakePayload);
    co_return co_await std::move(linking);
}

QCoro::Task<> OfflineIntakeFormRepository::deleteForm(QString id)
{
    db::Companion changes(db::intakeFormsTable());
    changes.set(QStringLiteral("deleted"), true);
    auto deleting = forms_store::updateRow(engine_, std::move(id), std::move(changes), QString(), QVariantList(),
                                           &forms_mapping::intakePayload);
    co_await std::move(deleting);
}

QCoro::Task<> OfflineIntakeFormRepository::restoreForm(QString id)
{
    db::Companion changes(db::intakeFormsTable());
    changes.set(QStringLiteral("deleted"), false);
    auto restoring = forms_store::updateRow(engine_, std::move(id), std::move(changes), QStringLiteral("deleted = 1"),
                                            QVariantList(), &forms_mapping::intakePayload);
    co_await std::move(restoring);
}

QCoro::Task<> OfflineIntakeFormRepository::applyRemote(QJsonObject row)
{
    forms_store::PullKeeps keeps;
    keeps.localColumns = {QStringLiteral("signature_path")};
    keeps.completedStays = true;
    keeps.payload = &forms_mapping::intakePayload;
    auto applying = forms_store::applyRemote(*db_, engine_, db::intakeFormsTable(), std::move(row), session_.clinicId,
                                             std::move(keeps));
    co_await std::move(applying);
}

} // namespace orvik
