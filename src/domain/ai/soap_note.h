#pragma once

#include <QString>

#include <optional>

namespace orvik {

// A clinical note drafted from rough notes: four trimmed sections, not all empty.
struct SoapNote {
    QString subjective;
    QString objective;
    QString assessment;
    QString plan;
    bool operator==(const SoapNote &) const = default;
};

// "Persian" for text with a right-to-left letter; none for text with a left-to-right letter; otherwise
// (digits, signs, spaces) "Persian" only when Persian is preferred.
std::optional<QString> noteLanguage(const QString &text, bool preferPersian);

// The drafting prompt; a given patient context (even an empty one) gets its own line.
QString buildSoapPrompt(const QString &roughNotes, const std::optional<QString> &language,
                        const std::optional<QString> &patientContext, const QString &toothSystemLine);

// Reads the note from the model's reply (prose around one object allowed). Absent when all four sections are
// empty or missing; throws AppException when a section is present but not a text.
std::optional<SoapNote> readSoapNote(const QString &reply);

} // namespace orvik
