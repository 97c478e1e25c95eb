#pragma once

#include "domain/entities/patient_tag.h"

#include <QColor>
#include <QString>

#include <array>

namespace orvik {

class PatientsTexts;

// One colour of the tag palette and its name as the editor announces it.
struct PatientTagSwatch {
    const char *hex;
    QString (PatientsTexts::*name)() const;
};

// The nine colours a tag is given, in the editor's order.
const std::array<PatientTagSwatch, 9> &patientTagPalette();

// The stored colour when it reads as one, else the palette colour its label picks: the sum of the label's
// UTF-16 code units modulo 9, so one label always gets one colour.
QColor patientTagColor(const PatientTag &tag);
// The palette name of a colour text ("#ef5350" is "Red"); any other text unchanged.
QString patientTagColorName(const PatientsTexts &texts, const QString &hex);

} // namespace orvik
