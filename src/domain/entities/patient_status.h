#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

struct PatientStatus {
    static inline const QString active = QStringLiteral("active");
    static inline const QString inactive = QStringLiteral("inactive");
    static inline const QString archived = QStringLiteral("archived");
    static inline const QString nonPatient = QStringLiteral("non_patient");

    static const QStringList &values();

    // Trimmed and lower-cased only ("non patient" with a blank stays unknown); "active" otherwise.
    static QString normalize(const std::optional<QString> &raw);
    // Active and inactive patients; archived patients and non-patients are outside the working set.
    static bool inWorkingSet(const std::optional<QString> &raw);
};

} // namespace orvik
