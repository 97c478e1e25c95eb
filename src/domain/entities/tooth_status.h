#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// The status of a charted finding or procedure (stored upper case).
struct ToothStatus {
    static inline const QString existing = QStringLiteral("EXISTING");
    static inline const QString planned = QStringLiteral("PLANNED");
    static inline const QString inProgress = QStringLiteral("IN_PROGRESS");
    static inline const QString completed = QStringLiteral("COMPLETED");
    static inline const QString referred = QStringLiteral("REFERRED");
    static inline const QString watch = QStringLiteral("WATCH");

    static const QStringList &values();

    // Trimmed, upper-cased, "-" and blanks as "_", synonyms folded; "EXISTING" otherwise.
    static QString normalize(const std::optional<QString> &raw);
    // Existing, in progress and completed findings are established.
    static bool isEstablished(const std::optional<QString> &raw);
    // Which of two established findings on one place wins (higher): completed 3, in progress 2,
    // existing 1, anything else 0.
    static int establishedPriority(const std::optional<QString> &raw);
};

} // namespace orvik
