#pragma once

#include "data/local/tables/families_table.h"
#include "data/local/tables/patients_table.h"
#include "data/repositories/offline_family_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "store_world.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace orvik::test {

// The patient and family stores over one database, signed in as user u1 of clinic c1.
struct PatientStoreWorld : StoreWorld {
    ClinicSession session;
    std::shared_ptr<OfflinePatientRepository> patients = OfflinePatientRepository::create(db, *engine, session);
    std::shared_ptr<OfflineFamilyRepository> families = OfflineFamilyRepository::create(db, *engine, session);

    // A fresh file for every world, so a table of cases starts each case empty.
    PatientStoreWorld() : StoreWorld(QStringLiteral("patients-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        session.clinicId = QStringLiteral("c1");
        session.userId = QStringLiteral("u1");
    }

    std::optional<db::TableRow> patientRow(const QString &id)
    {
        return run(db->selectOne(db::patientsTable(), QStringLiteral("id = ?"), {id}));
    }
    std::optional<db::TableRow> familyRow(const QString &id)
    {
        return run(db->selectOne(db::familiesTable(), QStringLiteral("id = ?"), {id}));
    }
    // A row written behind the stores' back, as an earlier save or pull left it.
    void seedPatient(const QString &id, const QString &first, const QString &last,
                     const std::optional<QString> &family = std::nullopt, bool deleted = false,
                     const QString &phone = QStringLiteral("09120000000"))
    {
        run(db->execute(QStringLiteral("INSERT INTO patients (id, first_name, last_name, phone_number, email, "
                                       "family_id, status, clinic_id, created_at, updated_at, deleted) "
                                       "VALUES (?, ?, ?, ?, 'x@example.com', ?, 'inactive', 'c1', 1767225600, "
                                       "1767225600, ?)"),
                        {id, first, last, phone, family ? QVariant(*family) : QVariant(), deleted ? 1 : 0},
                        {QStringLiteral("patients")}));
    }
    void seedFamily(const QString &id, const std::optional<QString> &head, bool deleted = false)
    {
        run(db->execute(
            QStringLiteral("INSERT INTO families (id, head_of_household_patient_id, created_at, "
                           "clinic_id, updated_at, deleted) VALUES (?, ?, 1767225600, 'c1', 1767225600, ?)"),
            {id, head ? QVariant(*head) : QVariant(), deleted ? 1 : 0}, {QStringLiteral("families")}));
    }
    std::optional<QString> headOf(const QString &familyId)
    {
        const auto row = familyRow(familyId);
        return row ? row->textOrNull(QStringLiteral("head_of_household_patient_id")) : std::nullopt;
    }
    int outboxCount() { return run(db->query(QStringLiteral("SELECT 1 FROM outbox_entries"))).size(); }
};

} // namespace orvik::test
