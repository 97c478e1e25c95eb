#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// The status of a visit as stored on appointments; stored synonyms fold onto the canonical words.
struct VisitStatus {
    static inline const QString scheduled = QStringLiteral("scheduled");
    static inline const QString confirmed = QStringLiteral("confirmed");
    static inline const QString arrived = QStringLiteral("arrived");
    static inline const QString inChair = QStringLiteral("in_chair");
    static inline const QString completed = QStringLiteral("completed");
    static inline const QString checkedOut = QStringLiteral("checked_out");
    static inline const QString noShow = QStringLiteral("no_show");
    static inline const QString cancelled = QStringLiteral("cancelled");

    static const QStringList &values();

    // Trimmed, lower-cased, "-" and blanks as "_", synonyms folded; "scheduled" for anything else.
    static QString normalize(const std::optional<QString> &raw);
    static bool hasArrived(const std::optional<QString> &raw);
    static bool isTerminal(const std::optional<QString> &raw);
    static bool countsAsCompleted(const std::optional<QString> &raw);
    // The next step of check-in (scheduled, arrived, in chair, completed, checked out);
    // "confirmed" counts as scheduled; none after checked out, for no-shows and cancellations.
    static std::optional<QString> next(const std::optional<QString> &raw);
    // The text of the older appointment status column ("Seated", "No-Show", ...).
    static QString toLegacy(const std::optional<QString> &raw);
};

// Whole minutes a patient has waited since arriving; 0 without an arrival or for one in the future.
int waitMinutes(const std::optional<QDateTime> &arrivedAt, const QDateTime &now);

} // namespace orvik
