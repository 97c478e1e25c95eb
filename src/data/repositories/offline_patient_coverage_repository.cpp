#include "data/repositories/offline_patient_coverage_repository.h"

#include "data/local/tables/families_table.h"
#include "data/local/tables/patient_coverages_table.h"
#include "data/local/tables/patients_table.h"
#include "data/repositories/billing_mapping.h"
#include "data/repositories/store_frame.h"
#include "domain/use_cases/billing/family_coverage.h"

namespace orvik {

namespace {
const QString kFamilyId = QStringLiteral("family_id");
const QString kHeadId = QStringLiteral("head_of_household_patient_id");

bool blank(const std::optional<QString> &id)
{
    return !id || id->isEmpty();
}
} // namespace

std::shared_ptr<OfflinePatientCoverageRepository>
OfflinePatientCoverageRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePatientCoverageRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePatientCoverageRepository::OfflinePatientCoverageRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                   SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<PatientCoverage>> OfflinePatientCoverageRepository::coveragesWhere(QString where, QVariantList args)
{
    // Plain text order: "basic" before "supplementary", then the English name.
    auto reading = db_->select(db::patientCoveragesTable(), where + QStringLiteral(" AND deleted = 0"), std::move(args),
                               QStringLiteral("kind ASC, payer_name_en ASC"));
    const auto rows = co_await std::move(reading);
    QList<PatientCoverage> out;
    for (const auto &row : rows)
        out << billing_mapping::coverageOf(row);
    co_return out;
}

QCoro::Task<QList<PatientCoverage>> OfflinePatientCoverageRepository::getForPatient(QString patientId)
{
    auto reading = coveragesWhere(QStringLiteral("patient_id = ?"), QVariantList{patientId});
    co_return co_await std::move(reading);
}

QCoro::Task<QList<PatientCoverage>> OfflinePatientCoverageRepository::getEffectiveForPatient(QString patientId)
{
    auto readingOwn = getForPatient(patientId);
    QList<PatientCoverage> out = co_await std::move(readingOwn);
    // A deleted patient still belongs to its family.
    auto readingPatient = db_->selectOne(db::patientsTable(), QStringLiteral("id = ?"), QVariantList{patientId});
    const auto patient = co_await std::move(readingPatient);
    const std::optional<QString> familyId = patient ? patient->textOrNull(kFamilyId) : std::nullopt;
    if (blank(familyId))
        co_return out;
    auto readingFamily =
        db_->selectOne(db::familiesTable(), QStringLiteral("id = ? AND deleted = 0"), QVariantList{*familyId});
    const auto family = co_await std::move(readingFamily);
    const std::optional<QString> headId = family ? family->textOrNull(kHeadId) : std::nullopt;
    if (blank(headId) || *headId == patientId)
        co_return out;
    // A head who was deleted or left the family passes nothing on.
    QVariantList headInFamily{*headId, *familyId};
    auto readingHead = db_->selectOne(db::patientsTable(), QStringLiteral("id = ? AND family_id = ? AND deleted = 0"),
                                      std::move(headInFamily));
    const auto head = co_await std::move(readingHead);
    if (!head)
        co_return out;
    auto readingShared = coveragesWhere(QStringLiteral("patient_id = ? AND covers_family = 1"), QVariantList{*headId});
    const QList<PatientCoverage> shared = co_await std::move(readingShared);
    for (const PatientCoverage &c : shared)
        if (familyPolicyReachesHousehold(headId, c.patientId))
            out << c;
    co_return out;
}

QCoro::Task<> OfflinePatientCoverageRepository::upsert(PatientCoverage coverage)
{
    auto saving = store::saveWholeRow(*db_, engine_, billing_mapping::coverageValues(coverage, session_.clinicId),
                                      store::PayloadSource::writtenValues);
    co_await std::move(saving);
}

QCoro::Task<> OfflinePatientCoverageRepository::softDelete(QString id)
{
    auto deleting = store::softDeleteQueuing(*db_, engine_, db::patientCoveragesTable(), std::move(id),
                                             billing_mapping::storedRowUnderClinic(session_.clinicId));
    co_await std::move(deleting);
}

QCoro::Task<> OfflinePatientCoverageRepository::applyRemote(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::patientCoveragesTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
