#pragma once

#include "core/async/stream.h"
#include "domain/entities/family_change.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/front_desk/patient_dedup.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

#include <optional>

namespace orvik {

// The clinic's patients. Reads and watches see live patients only, lists in Persian name order.
class PatientRepository {
public:
    virtual ~PatientRepository() = default;
    // The live patient with this id (not deleted), or none. A failing read throws.
    virtual QCoro::Task<std::optional<Patient>> getPatientById(QString id) = 0;
    virtual Stream<std::optional<Patient>> watchPatientById(QString id) = 0;
    virtual QCoro::Task<QList<Patient>> getAllPatients() = 0;
    virtual Stream<QList<Patient>> watchAllPatients() = 0;
    // No family matches nobody.
    virtual QCoro::Task<QList<Patient>> getPatientsByFamily(std::optional<QString> familyId) = 0;
    virtual Stream<QList<Patient>> watchPatientsByFamily(std::optional<QString> familyId) = 0;
    // Over a roster kept until the patients change, so typing reads no database.
    virtual QCoro::Task<QList<Patient>> searchPatients(QString query) = 0;
    // Over the patients read fresh.
    virtual QCoro::Task<QList<Patient>> findPossibleDuplicates(DedupCandidate candidate) = 0;

    virtual QCoro::Task<> savePatient(Patient patient) = 0;
    // An unknown id changes nothing.
    virtual QCoro::Task<> setStatus(QString id, QString status) = 0;
    virtual QCoro::Task<> deletePatient(QString id) = 0;
    // None when the patient is not live or the family it leaves has no local row; nothing is then written.
    virtual QCoro::Task<std::optional<FamilyMove>> setFamily(QString patientId, std::optional<QString> familyId,
                                                             std::optional<QString> newHeadOfLeftFamily) = 0;
    // False when the patient has moved again or is gone.
    virtual QCoro::Task<bool> undoFamilyMove(FamilyMove move) = 0;

    // Scopes the local patients to the member's seat: names only on a lab bench, full rows again after it.
    virtual QCoro::Task<> settleForSeat(bool lab) = 0;
};

} // namespace orvik
