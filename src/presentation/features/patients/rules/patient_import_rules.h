#pragma once

#include "domain/use_cases/front_desk/patient_import.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class PatientsTexts;

// The fields in the order the review offers their column pickers.
const QList<PatientImportField> &patientImportFieldsInOrder();
QString patientImportFieldLabel(const PatientsTexts &texts, PatientImportField field);
// A column as a picker offers it: its header when it is not blank, else "#" and its number from 1.
QString patientImportColumnLabel(const QStringList &headers, int column);

// The file's bytes as strict UTF-8 with a leading byte-order mark dropped; none when any byte sequence is
// not UTF-8 (a file saved in another code page must not turn into names full of replacement marks).
std::optional<QString> decodeImportFile(const QByteArray &bytes);

// The stored patients that could be a likely match of some row of the file, in stored order: every match
// rule needs one equal key (identifying number, phone key or both names), so the plan built over these
// alone equals the plan built over every stored patient, and costs rows × candidates, not rows × clinic.
QList<Patient> patientImportCandidates(const QList<Patient> &stored, const PatientImportMapping &mapping,
                                       const QList<QStringList> &rows);

} // namespace orvik
