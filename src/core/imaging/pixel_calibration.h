#pragma once

#include <QString>

#include <optional>

namespace orvik {

enum class CalibrationSource { dicom, sensor, manual, none };

QString calibrationSourceName(CalibrationSource source);
// The source whose name is the text, else none.
CalibrationSource calibrationSourceFromCode(const std::optional<QString> &code);

// The size of one source pixel in millimetres, and where it came from.
struct PixelCalibration {
    std::optional<double> pixelSpacingMm;
    CalibrationSource source = CalibrationSource::none;

    static PixelCalibration none() { return {}; }
    // The first value of a DICOM Pixel Spacing text; none (not the none calibration) when unreadable.
    static std::optional<PixelCalibration> fromDicomPixelSpacing(const std::optional<QString> &text);
    static PixelCalibration fromPixelPitchMicrons(double microns);
    static PixelCalibration fromReference(double knownMm, double measuredPx);
    static PixelCalibration stored(std::optional<double> spacing, const std::optional<QString> &code);

    // Latin digits to Persian ones, "." to the Arabic decimal separator.
    static QString faDigits(const QString &text);

    QString toString() const;
    bool operator==(const PixelCalibration &) const = default;
};

QString formatLength(const PixelCalibration &calibration, bool persian, double px);
QString formatAngle(bool persian, double degrees);

} // namespace orvik
