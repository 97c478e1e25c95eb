#pragma once

#include "core/prefs/preferences_store.h"
#include "domain/entities/radiograph_type.h"

#include <QString>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// How this workstation captures and receives images. Values are stored as given: the DICOM port,
// AE title, folder and TWAIN source are checked where they are used, not here.
class RadiologyPrefs {
public:
    static constexpr int kDefaultDicomPort = 11112;
    static inline const QString kDefaultAeTitle = QStringLiteral("ORVIK_SCP");

    static inline const QString kDicomPort = QStringLiteral("radiograph_dicom_port");
    static inline const QString kDicomAe = QStringLiteral("radiograph_dicom_ae");
    static inline const QString kDicomEnabled = QStringLiteral("radiograph_dicom_enabled");
    static inline const QString kPixelPitch = QStringLiteral("radiograph_sensor_pixel_pitch_um");
    static inline const QString kTwainSource = QStringLiteral("radiograph_twain_source");
    static inline const QString kWatchFolder = QStringLiteral("radiograph_watch_folder");
    static inline const QString kWatchType = QStringLiteral("radiograph_watch_type");
    static inline const QString kWatchEnabled = QStringLiteral("radiograph_watch_enabled");
    static inline const QString kAutoAnalyze = QStringLiteral("radiograph_auto_analyze");
    static inline const QString kAppLocale = QStringLiteral("app_locale");

    explicit RadiologyPrefs(std::shared_ptr<PreferencesStore> store) : store_(std::move(store)) { }

    int dicomPort() const;
    QString dicomAeTitle() const;
    bool dicomListenerEnabled() const;
    // Micrometres per pixel; a stored value not above 0 reads as none.
    std::optional<double> sensorPixelPitchMicrons() const;
    std::optional<QString> lastTwainSource() const;
    std::optional<QString> lastWatchedFolder() const;
    // Only a text that is exactly a type's name; anything else is none, never `other`.
    std::optional<RadiographType> lastWatchType() const;
    bool watchFolderEnabled() const;
    bool autoAnalyzeOnImport() const;

    // A TWAIN source, else a watch folder (watching on or off), else a running DICOM listener.
    bool hasCapturePath() const;
    bool isFa() const;

    QCoro::Task<> setDicomPort(int port);
    QCoro::Task<> setDicomAeTitle(QString title);
    QCoro::Task<> setDicomListenerEnabled(bool on);
    // None, 0 or a negative value removes the key.
    QCoro::Task<> setSensorPixelPitchMicrons(std::optional<double> value);
    QCoro::Task<> setLastTwainSource(std::optional<QString> name);
    QCoro::Task<> setLastWatchedFolder(QString path);
    QCoro::Task<> setLastWatchType(RadiographType type);
    QCoro::Task<> setWatchFolderEnabled(bool on);
    QCoro::Task<> setAutoAnalyzeOnImport(bool on);

private:
    std::shared_ptr<PreferencesStore> store_;
};

} // namespace orvik
