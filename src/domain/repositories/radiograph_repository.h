#pragma once

#include "core/async/stream.h"
#include "domain/entities/radiograph.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Radiograph metadata. The column writers answer whether a row was written (live rows only, but for
// delete and restore).
class RadiographRepository {
public:
    virtual ~RadiographRepository() = default;
    virtual QCoro::Task<std::optional<Radiograph>> getRadiograph(QString id) = 0;
    virtual QCoro::Task<QList<Radiograph>> getRadiographsForPatient(QString patientId) = 0;
    virtual Stream<QList<Radiograph>> watchRadiographsForPatient(QString patientId) = 0;
    virtual QCoro::Task<> saveRadiograph(Radiograph radiograph) = 0;
    virtual QCoro::Task<bool> saveNote(QString id, QString note) = 0;
    virtual QCoro::Task<bool> saveCaptureDate(QString id, QDateTime captureDate) = 0;
    virtual QCoro::Task<bool> saveCalibration(QString id, std::optional<double> mmPerPixel,
                                              std::optional<QString> source) = 0;
    virtual QCoro::Task<bool> saveImageEdits(QString id, std::optional<QString> json) = 0;
    virtual QCoro::Task<bool> saveAnnotations(QString id, std::optional<QString> json) = 0;
    virtual QCoro::Task<bool> saveAiFindings(QString id, std::optional<QString> json) = 0;
    virtual QCoro::Task<bool> saveRemoteUrl(QString id, std::optional<QString> url) = 0;
    virtual QCoro::Task<> saveTags(QString id, std::optional<QString> toothNumbers,
                                   std::optional<RadiographType> type) = 0;
    virtual QCoro::Task<> movePatient(QString id, QString newPatientId) = 0;
    virtual QCoro::Task<> deleteRadiograph(QString id) = 0;
    // False when no row has the id: the caller saves the whole film again.
    virtual QCoro::Task<bool> restoreRadiograph(QString id) = 0;
};

} // namespace orvik
