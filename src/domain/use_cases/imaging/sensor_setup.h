#pragma once

#include "domain/entities/usb_device.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

enum class UsbMatchLevel { exactId, brand, genericDental }; // best first

struct UsbSensorMatch {
    UsbDevice device;
    UsbMatchLevel level = UsbMatchLevel::genericDental;
    QString brand; // the device's own name for a generic match
    std::optional<QString> model;

    // "Model (Brand)"; a generic match, or one without a name, reads as the brand alone.
    QString label() const;
};

// A known USB id first, then the first catalogue brand in the device's name, then a generic dental word.
std::optional<UsbSensorMatch> identifyUsbSensor(const UsbDevice &device);
// The matches, best level first, device order within a level.
QList<UsbSensorMatch> identifyUsbSensors(const QList<UsbDevice> &devices);

enum class DriverDetectionConfidence { brandMatch, newSource, preExisting };

struct DriverDetection {
    QString source;
    DriverDetectionConfidence confidence = DriverDetectionConfidence::newSource;
    bool operator==(const DriverDetection &) const = default;
};

// The TWAIN source a driver installation added: a new one with the brand's token, any new one, or an
// already installed one with the token.
std::optional<DriverDetection> resolveDriverDetection(const QStringList &baseline, const std::optional<QString> &token,
                                                      const QStringList &sources);

enum class SetupFailureGuidance { sourceGone, exposureTimeout, cancelled, engineMissing, engineCrashed, unknown };

// By exact capture error code.
SetupFailureGuidance guidanceForCaptureError(const std::optional<QString> &code);
// The advice shown after a failed test capture; none for a cancelled one.
std::optional<QString> setupFailureText(SetupFailureGuidance guidance, bool fa);

enum class SetupConnectionKind { usbSensor, networkUnit, folderDevice };
enum class SensorSetupStep { chooseKind, chooseBrand, installDriver, testCapture, configureNetwork, configureFolder, done };

struct TwainSourceChoice {
    std::optional<QString> source;
    bool needsChoice = false;
    bool operator==(const TwainSourceChoice &) const = default;
};

// The saved source when present, the only source when there is one, else the user chooses.
TwainSourceChoice resolveTwainSource(const QStringList &sources, const std::optional<QString> &saved);

enum class CaptureHost { inProc, worker };

// Source name to the capture path that offers it, plug-in sources first; blank names dropped.
QList<QPair<QString, CaptureHost>> mergeCaptureSources(const QStringList &pluginSources,
                                                       const QStringList &workerSources);

// "Image: periapical radiograph. Teeth in view: 36, 37."
QString radiographFieldOfView(const QString &kind, const std::optional<QString> &teeth);

// Films that arrive as DICOM objects are never analysed automatically.
bool shouldAutoAnalyzeRadiograph(bool aiAvailable, bool autoAnalyzeOnImport, const QString &source);

} // namespace orvik
