#include "data/repositories/offline_patient_repository.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/families_table.h"
#include "data/local/tables/patients_table.h"
#include "data/repositories/offline_family_repository.h"
#include "data/repositories/patient_mapping.h"
#include "data/repositories/store_frame.h"
#include "domain/entities/patient_status.h"
#include "domain/use_cases/front_desk/patient_order.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvik {

namespace {

const QString kPatientsTable = QStringLiteral("patients");
const QString kFamilyId = QStringLiteral("family_id");
const QString kLive = QStringLiteral("deleted = 0");
const QString kLiveId = QStringLiteral("id = ? AND deleted = 0");
const QString kAnyId = QStringLiteral("id = ?");

// The columns a lab bench keeps of a patient.
const QStringList kNameColumns{QStringLiteral("id"),        QStringLiteral("first_name"), QStringLiteral("last_name"),
                               QStringLiteral("clinic_id"), QStringLiteral("created_at"), QStringLiteral("updated_at"),
                               QStringLiteral("deleted")};

// Wherever family ids are compared, an empty text is no family.
std::optional<QString> familyOf(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

QList<Patient> ordered(const std::vector<db::TableRow> &rows)
{
    QList<Patient> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        out << patient_mapping::toEntity(row);
    return PatientOrder::sorted(out);
}

// The row ids as one bound JSON array, for "id NOT IN (SELECT value FROM json_each(?))".
QString idArray(const QSet<QString> &ids)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(id);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Every column but the names, as null; the status back to its default. updated_at is not touched.
QString blankedColumnsSql()
{
    QStringList sets;
    for (const auto &column : db::patientsTable().columns) {
        if (kNameColumns.contains(column.sqlName))
            continue;
        if (column.sqlName == QStringLiteral("status"))
            sets << QStringLiteral("status = 'active'");
        else
            sets << column.sqlName + QStringLiteral(" = NULL");
    }
    return sets.join(QStringLiteral(", "));
}

} // namespace

std::shared_ptr<OfflinePatientRepository> OfflinePatientRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                           SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePatientRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePatientRepository::OfflinePatientRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                   ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QJsonObject OfflinePatientRepository::namesOnly(const QJsonObject &row)
{
    QJsonObject out;
    for (const QString &key : kNameColumns)
        if (row.contains(key))
            out.insert(key, row.value(key));
    return out;
}

// ---- reads ----

QCoro::Task<std::optional<Patient>> OfflinePatientRepository::getPatientById(QString id)
{
    auto reading = db_->selectOne(db::patientsTable(), kLiveId, QVariantList{id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    co_return patient_mapping::toEntity(*row);
}

Stream<std::optional<Patient>> OfflinePatientRepository::watchPatientById(QString id)
{
    return store::watchOne<Patient>(*db_, db::patientsTable(), kLiveId, {id}, &patient_mapping::toEntity);
}

QCoro::Task<QList<Patient>> OfflinePatientRepository::getAllPatients()
{
    auto reading = db_->select(db::patientsTable(), kLive);
    const auto rows = co_await std::move(reading);
    co_return ordered(rows);
}

Stream<QList<Patient>> OfflinePatientRepository::watchAllPatients()
{
    return db_->watchRows(db::patientsTable(), kLive).map(&ordered);
}

QCoro::Task<QList<Patient>> OfflinePatientRepository::getPatientsByFamily(std::optional<QString> familyId)
{
    if (!familyId)
        co_return QList<Patient>{};
    auto reading = db_->select(db::patientsTable(), QStringLiteral("family_id = ? AND deleted = 0"), {*familyId});
    const auto rows = co_await std::move(reading);
    co_return ordered(rows);
}

Stream<QList<Patient>> OfflinePatientRepository::watchPatientsByFamily(std::optional<QString> familyId)
{
    // A bound NULL matches nobody, as no family should.
    const QVariant family = familyId ? QVariant(*familyId) : QVariant();
    return db_->watchRows(db::patientsTable(), QStringLiteral("family_id = ? AND deleted = 0"), {family}).map(&ordered);
}

QCoro::Task<std::shared_ptr<const QList<KeyedPatient>>> OfflinePatientRepository::searchRoster()
{
    if (!rosterChanges_.active())
        rosterChanges_ = db_->tableChanges(kPatientsTable).listen([this](const QString &) {
            roster_.reset();
            ++rosterGeneration_;
        });
    if (roster_)
        co_return std::shared_ptr<const QList<KeyedPatient>>(roster_);
    const quint64 noted = rosterGeneration_;
    auto reading = getAllPatients();
    const QList<Patient> patients = co_await std::move(reading);
    auto roster = std::make_shared<QList<KeyedPatient>>();
    roster->reserve(patients.size());
    for (const Patient &p : patients)
        roster->append(PatientSearch::keyed(p));
    // A change that arrived during the read may not be in it: return it, but do not keep it.
    if (rosterGeneration_ == noted)
        roster_ = roster;
    co_return roster;
}

QCoro::Task<QList<Patient>> OfflinePatientRepository::searchPatients(QString query)
{
    auto reading = searchRoster();
    const auto roster = co_await std::move(reading);
    co_return PatientSearch::filter(*roster, query);
}

QCoro::Task<QList<Patient>> OfflinePatientRepository::findPossibleDuplicates(DedupCandidate candidate)
{
    auto reading = getAllPatients();
    const QList<Patient> patients = co_await std::move(reading);
    co_return PatientDedup::matches(patients, candidate);
}

// ---- writes ----

QCoro::Task<> OfflinePatientRepository::savePatient(Patient patient)
{
    const WriteStamp stamp = store::beginWrite(engine_, kPatientsTable);
    db::Companion values = patient_mapping::companionOf(patient, session_.clinicId);
    values.set(QStringLiteral("updated_at"), stamp.now);
    values.set(QStringLiteral("deleted"), false);
    const std::optional<QString> family = familyOf(patient.familyId);
    SyncEngine::WriteBody body = [values, family](WriteScope &write) -> QCoro::Task<> {
        const QString id = values.value(QStringLiteral("id")).toString();
        auto readingStored = write.db().selectOne(db::patientsTable(), kAnyId, QVariantList{id});
        const auto stored = co_await std::move(readingStored);
        // The backend keeps a family set elsewhere unless this save changes it.
        const bool familyChanged = !stored || familyOf(stored->textOrNull(kFamilyId)) != family;
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        json::Object payload = store::payloadOfValues(values, familyChanged ? QStringList{} : QStringList{kFamilyId});
        auto queueing = write.enqueueUpsert(kPatientsTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePatientRepository::setStatus(QString id, QString status)
{
    const WriteStamp stamp = store::beginWrite(engine_, kPatientsTable);
    const QString normalized = PatientStatus::normalize(status);
    SyncEngine::WriteBody body = [id, normalized](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::patientsTable());
        changes.set(QStringLiteral("status"), normalized);
        changes.set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, kAnyId, QVariantList{id});
        if (co_await std::move(updating) == 0)
            co_return; // an unknown id: nothing written, nothing queued
        auto rereading = write.db().selectOne(db::patientsTable(), kAnyId, QVariantList{id});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        // The stored row as it now reads, deleted as stored; a status change never sends the family.
        auto queueing = write.enqueueUpsert(kPatientsTable, id, store::payloadOfRow(*stored, {kFamilyId}));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePatientRepository::deletePatient(QString id)
{
    const WriteStamp stamp = store::beginWrite(engine_, kPatientsTable);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [id, clinicId](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::patientsTable());
        changes.set(QStringLiteral("deleted"), true);
        changes.set(QStringLiteral("updated_at"), write.now());
        auto marking = write.db().update(changes, kAnyId, QVariantList{id});
        co_await std::move(marking);
        auto rereading = write.db().selectOne(db::patientsTable(), kAnyId, QVariantList{id});
        const auto stored = co_await std::move(rereading);
        // A stored row lets the backend insert what it never had; an unknown id still goes as a deletion.
        json::Object payload;
        if (stored) {
            payload =
                store::payloadOfColumns(*stored,
                                        {QStringLiteral("id"), QStringLiteral("first_name"), QStringLiteral("last_name"),
                                         QStringLiteral("clinic_id"), QStringLiteral("created_at"),
                                         QStringLiteral("updated_at"), QStringLiteral("deleted")});
        } else {
            payload.insert(QStringLiteral("id"), id);
            payload.insert(QStringLiteral("clinic_id"), clinicId);
            payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
            payload.insert(QStringLiteral("deleted"), true);
        }
        auto queueing = write.enqueueUpsert(kPatientsTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<std::optional<FamilyMove>> OfflinePatientRepository::setFamily(QString patientId,
                                                                           std::optional<QString> familyId,
                                                                           std::optional<QString> newHeadOfLeftFamily)
{
    const WriteStamp stamp = store::beginWrite(engine_, kPatientsTable);
    const std::optional<QString> target = familyOf(familyId);
    auto move = std::make_shared<std::optional<FamilyMove>>();
    SyncEngine &engine = engine_;
    SyncEngine::WriteBody body = [patientId, target, move, &engine](WriteScope &write) -> QCoro::Task<> {
        auto readingPatient = write.db().selectOne(db::patientsTable(), kLiveId, QVariantList{patientId});
        const auto patient = co_await std::move(readingPatient);
        if (!patient)
            co_return;
        const std::optional<QString> left = familyOf(patient->textOrNull(kFamilyId));
        if (left == target) {
            *move = FamilyMove{patientId, left, target, false, std::nullopt};
            co_return;
        }
        bool wasHead = false;
        if (left) {
            auto readingFamily = write.db().selectOne(db::familiesTable(), kAnyId, QVariantList{*left});
            const auto family = co_await std::move(readingFamily);
            if (!family)
                co_return; // a family with no local row at all: nothing moves
            wasHead = !family->boolean(QStringLiteral("deleted"))
                && family->textOrNull(QStringLiteral("head_of_household_patient_id")) == patientId;
        }
        // Moving a head also writes the family: refused there, nothing moves.
        if (wasHead)
            engine.assertCanWrite(QStringLiteral("families"));
        db::Companion changes(db::patientsTable());
        changes.set(kFamilyId, target ? QVariant(*target) : QVariant());
        changes.set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, kAnyId, QVariantList{patientId});
        co_await std::move(updating);
        auto rereading = write.db().selectOne(db::patientsTable(), kAnyId, QVariantList{patientId});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        json::Object payload = store::payloadOfColumns(
            *stored,
            {QStringLiteral("id"), QStringLiteral("first_name"), QStringLiteral("last_name"),
             QStringLiteral("clinic_id"), QStringLiteral("created_at"), kFamilyId, QStringLiteral("updated_at")});
        auto queueing = write.enqueueUpsert(kPatientsTable, patientId, std::move(payload));
        co_await std::move(queueing);
        *move = FamilyMove{patientId, left, target, wasHead, std::nullopt};
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    if (!*move || !move->value().wasHead)
        co_return *move;

    // The family left needs a head: the proposed member, else none. A failing head write reaches the
    // caller; the patient has moved by then.
    FamilyMove result = **move;
    const QString leftFamily = *result.fromFamilyId;
    const std::optional<QString> proposed = familyOf(newHeadOfLeftFamily);
    if (proposed && *proposed != patientId) {
        auto heading = OfflineFamilyRepository::writeHead(*db_, engine_, leftFamily, proposed);
        const auto change = co_await std::move(heading);
        if (change)
            result.newHead = change->newHead;
    }
    if (!result.newHead) {
        auto clearing = OfflineFamilyRepository::writeHead(*db_, engine_, leftFamily, std::nullopt);
        co_await std::move(clearing);
    }
    co_return result;
}

QCoro::Task<bool> OfflinePatientRepository::undoFamilyMove(FamilyMove move)
{
    if (!move.changed())
        co_return true;
    auto reading = getPatientById(move.patientId);
    const auto patient = co_await std::move(reading);
    if (!patient)
        co_return false;
    if (familyOf(patient->familyId) != move.toFamilyId)
        co_return false; // moved again since: nothing is undone
    auto moving = setFamily(move.patientId, move.fromFamilyId, std::nullopt);
    const auto back = co_await std::move(moving);
    if (!back)
        co_return false;
    if (move.wasHead && move.fromFamilyId) {
        auto readingFamily =
            db_->selectOne(db::familiesTable(), QStringLiteral("id = ? AND deleted = 0"), {*move.fromFamilyId});
        const auto family = co_await std::move(readingFamily);
        // Someone else made head meanwhile keeps the place.
        if (family && familyOf(family->textOrNull(QStringLiteral("head_of_household_patient_id"))) == move.newHead) {
            auto heading = OfflineFamilyRepository::writeHead(*db_, engine_, *move.fromFamilyId, move.patientId);
            co_await std::move(heading);
        }
    }
    co_return true;
}

// ---- sync and scoping ----

QCoro::Task<> OfflinePatientRepository::applyRemote(QJsonObject row)
{
    if (session_.role == UserRole::lab && !store::isDeletionMark(row))
        row = namesOnly(row); // the dropped columns are written as null, the status as its default
    if (const auto status = row.value(QStringLiteral("status")); status.isString())
        row.insert(QStringLiteral("status"), PatientStatus::normalize(status.toString()));
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::patientsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

QCoro::Task<> OfflinePatientRepository::settleForSeat(bool lab)
{
    // The mark, the queued ids and the rows are read and changed in the one transaction, so a change
    // queued meanwhile is never blanked and a failure leaves the seat as it was, mark included.
    std::function<QCoro::Task<>(db::SqlExecutor &)> body = [lab](db::SqlExecutor &tx) -> QCoro::Task<> {
        auto askingMark = SyncEngine::hasLabMark(tx);
        const bool marked = co_await std::move(askingMark);
        if (marked == lab)
            co_return;
        auto readingQueued = SyncEngine::queuedRowIds(tx);
        const QString queued = idArray(co_await std::move(readingQueued));
        const QString notQueued = QStringLiteral("id NOT IN (SELECT value FROM json_each(?))");
        if (lab) {
            auto marking = SyncEngine::markLabScoped(tx, kPatientsTable);
            co_await std::move(marking);
            auto blanking = tx.execute(QStringLiteral("UPDATE patients SET ") + blankedColumnsSql()
                                           + QStringLiteral(" WHERE ") + notQueued,
                                       {queued}, {kPatientsTable});
            co_await std::move(blanking);
            auto deleting = tx.execute(QStringLiteral("DELETE FROM patients WHERE ") + notQueued
                                           + QStringLiteral(" AND id NOT IN (SELECT patient_id FROM lab_cases "
                                                            "WHERE deleted = 0)"),
                                       {queued}, {kPatientsTable});
            co_await std::move(deleting);
        } else {
            auto deleting =
                tx.execute(QStringLiteral("DELETE FROM patients WHERE ") + notQueued, {queued}, {kPatientsTable});
            co_await std::move(deleting);
            auto forgetting = SyncEngine::forgetPull(tx);
            co_await std::move(forgetting);
        }
    };
    auto settling = db_->transaction(std::move(body));
    co_await std::move(settling);
}

} // namespace orvik
