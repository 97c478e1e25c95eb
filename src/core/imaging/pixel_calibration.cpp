#include "core/imaging/pixel_calibration.h"

#include "core/utils/digits.h"

#include <QRegularExpression>

#include <cmath>

namespace orvik {

QString calibrationSourceName(CalibrationSource source)
{
    switch (source) {
    case CalibrationSource::dicom: return QStringLiteral("dicom");
    case CalibrationSource::sensor: return QStringLiteral("sensor");
    case CalibrationSource::manual: return QStringLiteral("manual");
    case CalibrationSource::none: break;
    }
    return QStringLiteral("none");
}

CalibrationSource calibrationSourceFromCode(const std::optional<QString> &code)
{
    if (code)
        for (auto s : {CalibrationSource::dicom, CalibrationSource::sensor, CalibrationSource::manual})
            if (*code == calibrationSourceName(s))
                return s;
    return CalibrationSource::none;
}

std::optional<PixelCalibration> PixelCalibration::fromDicomPixelSpacing(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[\\\\/,;\\s]+"));
    QStringList parts;
    for (const QString &part : text->split(separators))
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    if (parts.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = parts.first().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return PixelCalibration{value, CalibrationSource::dicom};
}

PixelCalibration PixelCalibration::fromPixelPitchMicrons(double microns)
{
    if (!std::isfinite(microns) || microns <= 0)
        return none();
    return {microns / 1000.0, CalibrationSource::sensor};
}

PixelCalibration PixelCalibration::fromReference(double knownMm, double measuredPx)
{
    if (!std::isfinite(knownMm) || !std::isfinite(measuredPx) || knownMm <= 0 || measuredPx <= 0)
        return none();
    return {knownMm / measuredPx, CalibrationSource::manual};
}

PixelCalibration PixelCalibration::stored(std::optional<double> spacing, const std::optional<QString> &code)
{
    if (!spacing || !std::isfinite(*spacing) || *spacing <= 0)
        return none();
    const CalibrationSource source = calibrationSourceFromCode(code);
    if (source == CalibrationSource::none)
        return none();
    return {spacing, source};
}

QString PixelCalibration::faDigits(const QString &text)
{
    QString out = orvik::faDigits(text);
    out.replace(QLatin1Char('.'), QChar(0x066B));
    return out;
}

QString PixelCalibration::toString() const
{
    return QStringLiteral("PixelCalibration(%1 mm/px, %2)")
        .arg(pixelSpacingMm ? QString::number(*pixelSpacingMm) : QStringLiteral("null"), calibrationSourceName(source));
}

QString formatLength(const PixelCalibration &calibration, bool persian, double px)
{
    if (!calibration.pixelSpacingMm) {
        const QString count = QString::number(qint64(std::round(px)));
        return persian ? PixelCalibration::faDigits(count) + QStringLiteral(" پیکسل") : count + QStringLiteral(" px");
    }
    const double mm = *calibration.pixelSpacingMm * px;
    const QString number = mm >= 100 ? QString::number(qint64(std::round(mm))) : QString::number(mm, 'f', 1);
    return persian ? PixelCalibration::faDigits(number) + QStringLiteral(" میلی\u200Cمتر")
                   : number + QStringLiteral(" mm");
}

QString formatAngle(bool persian, double degrees)
{
    const QString number = QString::number(degrees, 'f', 1);
    return (persian ? PixelCalibration::faDigits(number) : number) + QStringLiteral("°");
}

} // namespace orvik
