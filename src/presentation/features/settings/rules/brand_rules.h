#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class AppLocalizations;

// One colour the clinic may choose, with its name in the catalogue's language.
struct PresetColour {
    QColor colour;
    QString name;
};

// The 16 colours a brand or status colour is chosen from, in their fixed order.
QList<PresetColour> presetColours(const AppLocalizations &l10n);
// The index of the preset whose red, green and blue equal the colour's (alpha ignored); -1 when none does.
int currentPresetIndex(const std::optional<QColor> &colour);

// The text-size step shown as chosen for a stored scale: the nearest of 0.9, 1.0, 1.15 and 1.3, a tie
// keeping the smaller step, 0.9 for a scale that is not a number.
double closestScale(double scale);
// The text-size steps offered, smallest first.
QList<double> textScaleSteps();

// The extension a logo is stored under, from the picture type its bytes really have; none when the bytes
// are no picture the codecs read.
std::optional<QString> logoExtensionFor(const QByteArray &bytes);

// Visit and confirmation codes in the colour cards' order.
const QStringList &visitStatusCodes();
const QStringList &confirmationStatusCodes();

} // namespace orvik
