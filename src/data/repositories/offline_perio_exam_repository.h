#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "domain/repositories/perio_exam_repository.h"

#include <QJsonObject>

#include <memory>

namespace orvik {

// Perio exams and their per-tooth measurements, two tables behind the chart write gate. It registers one
// handler per table and is no table handler itself.
class OfflinePerioExamRepository final : public PerioExamRepository,
                                         public std::enable_shared_from_this<OfflinePerioExamRepository> {
    struct Token { };

public:
    static std::shared_ptr<OfflinePerioExamRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                              ClinicSession &session = ClinicSession::instance());
    OfflinePerioExamRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QCoro::Task<QList<PerioExam>> getExamsForPatient(QString patientId) override;
    Stream<QList<PerioExam>> watchExamsForPatient(QString patientId) override;
    QCoro::Task<QList<PerioMeasurement>> getMeasurementsForExam(QString examId) override;
    Stream<QList<PerioMeasurement>> watchMeasurementsForExam(QString examId) override;
    QCoro::Task<std::optional<PerioExam>> getLatestChartedExam(QString patientId) override;
    QCoro::Task<> saveExam(PerioExam exam) override;
    QCoro::Task<> saveMeasurement(PerioMeasurement measurement) override;
    QCoro::Task<> deleteExam(QString examId) override;
    QCoro::Task<> restoreExam(QString examId, QStringList measurementIds) override;
    QCoro::Task<> deleteMeasurement(QString measurementId) override;

    QCoro::Task<> applyRemoteExam(QJsonObject row);
    QCoro::Task<> applyRemoteMeasurement(QJsonObject row);

    // Stored site text read leniently: anything unreadable gives six zeros (or six false).
    static QList<int> intList(const QString &text);
    static QList<bool> boolList(const QString &text);

private:
    QCoro::Task<QStringList> patientOfExam(QString examId);
    QCoro::Task<QStringList> patientOfMeasurement(QString measurementId);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
