#pragma once

#include "core/errors/app_exception.h"
#include "domain/repositories/patient_repository.h"

namespace orvik::test {

// A patient store for tests that need only a few of its operations: the rest throw when called.
class PatientRepositoryBase : public PatientRepository {
public:
    QCoro::Task<std::optional<Patient>> getPatientById(QString) override { throw unused(); }
    Stream<std::optional<Patient>> watchPatientById(QString) override { throw unused(); }
    QCoro::Task<QList<Patient>> getAllPatients() override { throw unused(); }
    Stream<QList<Patient>> watchAllPatients() override { throw unused(); }
    QCoro::Task<QList<Patient>> getPatientsByFamily(std::optional<QString>) override { throw unused(); }
    Stream<QList<Patient>> watchPatientsByFamily(std::optional<QString>) override { throw unused(); }
    QCoro::Task<QList<Patient>> searchPatients(QString) override { throw unused(); }
    QCoro::Task<QList<Patient>> findPossibleDuplicates(DedupCandidate) override { throw unused(); }
    QCoro::Task<> savePatient(Patient) override { throw unused(); }
    QCoro::Task<> setStatus(QString, QString) override { throw unused(); }
    QCoro::Task<> deletePatient(QString) override { throw unused(); }
    QCoro::Task<std::optional<FamilyMove>> setFamily(QString, std::optional<QString>, std::optional<QString>) override
    {
        throw unused();
    }
    QCoro::Task<bool> undoFamilyMove(FamilyMove) override { throw unused(); }
    QCoro::Task<> settleForSeat(bool) override { throw unused(); }

private:
    static StateError unused() { return StateError(QStringLiteral("not used by this test")); }
};

} // namespace orvik::test
