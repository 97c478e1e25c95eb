#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class AppLocalizations;

struct PatientSex {
    static inline const QString male = QStringLiteral("male");
    static inline const QString female = QStringLiteral("female");
    static inline const QString nonBinary = QStringLiteral("non_binary");
    static inline const QString other = QStringLiteral("other");
    static inline const QString undisclosed = QStringLiteral("undisclosed");

    static const QStringList &values();

    // The canonical value for a code or a typed word in English or Persian ("M", "خانم",
    // "Prefer not to say"); none for a blank or unknown text.
    static std::optional<QString> normalize(const std::optional<QString> &raw);
    // The word AI prompts use: "male", "female", "non-binary"; none otherwise.
    static std::optional<QString> modelLabel(const std::optional<QString> &raw);
};

// The label of a sex code in the catalogue's language; none for an unknown code.
std::optional<QString> patientSexLabel(const AppLocalizations &l10n, const std::optional<QString> &code);
// The same from the Persian catalogue when the flag is set, the English one otherwise.
std::optional<QString> patientSexLabelFor(const std::optional<QString> &code, bool persian);
// The same for a language code (Persian when it is "fa").
std::optional<QString> patientSexLabel(const QString &languageCode, const std::optional<QString> &code);

} // namespace orvik
