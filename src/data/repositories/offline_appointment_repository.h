#pragma once

#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/appointment_repository.h"

#include <memory>
#include <optional>

namespace orvik {

// The appointments table: the visit status, the confirmation and the legacy status text reconciled on
// every save, the arrival stamp, reads by local day with the patients attached and per-day visit counts.
// After each local write the first completion of a visit starts its plan visit and the change listener
// hears of it.
class OfflineAppointmentRepository final : public AppointmentRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineAppointmentRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                                std::shared_ptr<PlanVisitStarter> plans,
                                                                std::shared_ptr<AppointmentChangeListener> listener,
                                                                ClinicSession &session = ClinicSession::instance());
    OfflineAppointmentRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                 std::shared_ptr<PlanVisitStarter> plans,
                                 std::shared_ptr<AppointmentChangeListener> listener, ClinicSession &session);

    // ---- the rules, callable without a store ----

    struct DayWindow {
        QDateTime start; // local midnight of the date's year, month and day
        QDateTime end; // local midnight of the next day: 23 or 25 hours later on a clock-change day
    };
    // The date's calendar day as the date carries it (a UTC date-time gives its UTC day).
    static DayWindow dayWindow(const QDateTime &date);

    struct VisitRecord {
        QDateTime start;
        QString status;
        QString visitStatus;
    };
    // Local midnight -> visits; the legacy text decides where the visit status says only "scheduled";
    // cancelled and no-show visits are skipped.
    static QMap<QDateTime, int> countLiveVisitsByDay(const QList<VisitRecord> &records);

    // What a save reads of the stored row.
    struct StoredAxes {
        QDateTime start;
        QString visitStatus;
        QString confirmationStatus;
        std::optional<QDateTime> arrivedAt;
    };
    struct Axes {
        QString confirmation;
        QString legacy;
        QString visit;
        bool operator==(const Axes &) const = default;
    };
    // The three status values a save writes: the requested ones reconciled with the stored row (a move
    // voids an answer the caller did not change; a "confirmed" visit confirms unless declined).
    static Axes savedAxes(const QString &requestedStatus, const QString &requestedConfirmation, const QDateTime &start,
                          const std::optional<StoredAxes> &stored);
    // The arrival stamp after a change from the prior visit status and arrival to `visit`.
    static std::optional<QDateTime> arrivalStamp(const std::optional<QString> &priorVisit,
                                                 const std::optional<QDateTime> &priorArrival, const QDateTime &now,
                                                 const QString &visit,
                                                 const std::optional<QDateTime> &movedTo = std::nullopt);
    // "declined" stays declined; anything else becomes "confirmed".
    static QString confirmedByVisit(const QString &confirmation);
    // The 11 keys of a status write: identity and required columns of the stored row, the new values.
    static json::Object statusPayload(const db::TableRow &stored, const QString &legacy, const QString &visit,
                                      const QString &confirmation, const std::optional<QDateTime> &arrivedAt,
                                      const QDateTime &updatedAt);
    // Less than one second apart.
    static bool sameStart(const QDateTime &a, const QDateTime &b);
    static bool sameDay(const QDateTime &a, const QDateTime &b);
    // Arrived or in the chair.
    static bool onSite(const QString &status);

    // ---- the store ----

    QString remoteTable() const override { return QStringLiteral("appointments"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<Appointment>> getAppointmentsForDate(QDateTime date) override;
    Stream<QList<Appointment>> watchAppointmentsForDate(QDateTime date) override;
    Stream<QList<Appointment>> watchAppointmentsBetween(QDateTime from, QDateTime to) override;
    QCoro::Task<QList<Appointment>> getAppointmentsForPatient(QString patientId) override;
    Stream<QList<Appointment>> watchAppointmentsForPatient(QString patientId) override;
    QCoro::Task<QList<Appointment>> getAppointmentsForSeries(QString seriesId) override;
    Stream<QMap<QDateTime, int>> watchVisitCountsBetween(QDateTime from, QDateTime to) override;

    QCoro::Task<> saveAppointment(Appointment appointment) override;
    QCoro::Task<> setVisitStatus(QString id, QString status) override;
    QCoro::Task<> setConfirmationStatus(QString id, QString status) override;
    QCoro::Task<> deleteAppointment(QString id) override;

private:
    void assertMaySchedule() const;
    QCoro::Task<QList<Appointment>> withPatients(std::vector<db::TableRow> rows);
    QCoro::Task<QList<Appointment>> read(QString where, QVariantList args, QString orderBy);
    Stream<QList<Appointment>> watch(QString where, QVariantList args, QString orderBy);
    QCoro::Task<> writeStatus(QString id, std::optional<QString> visit, std::optional<QString> confirmation);
    // The plan advance, then the listener (also when the advance failed, whose failure then reaches the caller).
    QCoro::Task<> afterWrite(std::optional<db::TableRow> prior, QString id, QString visit,
                             std::optional<QString> priorVisit, std::optional<QString> planId,
                             std::optional<int> visitNumber);
    QCoro::Task<> notifyChanged(std::optional<db::TableRow> prior, QString id);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    std::shared_ptr<PlanVisitStarter> plans_;
    std::shared_ptr<AppointmentChangeListener> listener_;
    ClinicSession &session_;
};

} // namespace orvik
