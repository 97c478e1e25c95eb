#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/patient_repository.h"
#include "domain/use_cases/front_desk/patient_search.h"

#include <memory>
#include <optional>

namespace orvik {

// The patients table: reads and watches in Persian name order, a search over a cached roster, the
// duplicate check, moves between families with their undo, and the lab seat's names-only scoping.
class OfflinePatientRepository final : public PatientRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflinePatientRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                            ClinicSession &session = ClinicSession::instance());
    OfflinePatientRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    // The entries of id, first_name, last_name, clinic_id, created_at, updated_at and deleted the row has.
    static QJsonObject namesOnly(const QJsonObject &row);

    QString remoteTable() const override { return QStringLiteral("patients"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<std::optional<Patient>> getPatientById(QString id) override;
    Stream<std::optional<Patient>> watchPatientById(QString id) override;
    QCoro::Task<QList<Patient>> getAllPatients() override;
    Stream<QList<Patient>> watchAllPatients() override;
    QCoro::Task<QList<Patient>> getPatientsByFamily(std::optional<QString> familyId) override;
    Stream<QList<Patient>> watchPatientsByFamily(std::optional<QString> familyId) override;
    QCoro::Task<QList<Patient>> searchPatients(QString query) override;
    QCoro::Task<QList<Patient>> findPossibleDuplicates(DedupCandidate candidate) override;

    QCoro::Task<> savePatient(Patient patient) override;
    QCoro::Task<> setStatus(QString id, QString status) override;
    QCoro::Task<> deletePatient(QString id) override;
    QCoro::Task<std::optional<FamilyMove>> setFamily(QString patientId, std::optional<QString> familyId,
                                                     std::optional<QString> newHeadOfLeftFamily) override;
    QCoro::Task<bool> undoFamilyMove(FamilyMove move) override;

    QCoro::Task<> settleForSeat(bool lab) override;

    // The live patients in list order, as watchAllPatients has them; loaded at the first listen and
    // then kept by re-reading only the rows each committed change names (tests and benchmarks).
    struct Roster;
    std::shared_ptr<Roster> roster() const { return roster_; }
    // Resolves once the roster holds every change committed so far.
    QCoro::Task<> rosterSettled();
    // Re-reads these rows into a loaded roster, as a committed change naming them does.
    QCoro::Task<> applyRosterChanges(QSet<QString> ids);

private:
    // The patients matching a query, in list order, with their stored keys, and the patients alone; read in
    // SQL, and both lists made on the database worker.
    struct Matching {
        QList<KeyedPatient> keyed;
        QList<Patient> patients;
    };
    QCoro::Task<Matching> readMatching(PatientQuery query);
    void listenForChanges();

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
    // The last search: its text, its hits with their keys and the table's generation it was read at, so the
    // next keystroke that only narrows it looks among these hits alone.
    struct LastSearch {
        QString text;
        PatientQuery query;
        QList<KeyedPatient> hits;
        quint64 generation = 0;
    };
    std::optional<LastSearch> lastSearch_;
    void keepLastSearch(std::optional<LastSearch> search);
    quint64 generation_ = 0; // of the patients table, one more at every committed change
    Subscription tableChanges_;
    Subscription rosterChanges_;
    std::shared_ptr<Roster> roster_;
};

} // namespace orvik
