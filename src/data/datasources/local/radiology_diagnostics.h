#pragma once

#include "data/datasources/local/hot_folder/hot_folder_discovery.h"
#include "domain/entities/usb_device.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// A snapshot of the radiology set-up that the support screen collects for the report.
struct RadiologyDiagnostics {
    QString platform;
    std::optional<QString> appVersion;
    QString engineLine; // the capture service's engine diagnostics
    QStringList captureLog; // oldest first
    QStringList logLines; // the logger's recent lines, oldest first
    bool nativeBridgeAvailable = false;
    QStringList installedSources;
    std::optional<QString> activeSource;
    std::optional<QString> rememberedFolder;
    bool autoResumeEnabled = false;
    std::optional<QString> watchingNow;
    QList<FolderCandidate> folderCandidates;
    QList<UsbDevice> usbDevices;
    bool dicomListening = false;
    std::optional<QString> dicomPort;
    QString aeTitle;
    std::optional<QString> dicomFolder;
    QStringList lanAddresses;
};

// The plain-text report a user copies and sends to support.
QString formatRadiologyDiagnostics(const RadiologyDiagnostics &snapshot, const QDateTime &now);
// The steps of the last start-up in the log, "+0.00s …" from its first step.
QStringList startupTimeline(const QStringList &logLines);

} // namespace orvik
