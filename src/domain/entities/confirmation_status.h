#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// A patient's answer to a visit confirmation.
struct ConfirmationStatus {
    static inline const QString unconfirmed = QStringLiteral("unconfirmed");
    static inline const QString sent = QStringLiteral("sent");
    static inline const QString confirmed = QStringLiteral("confirmed");
    static inline const QString declined = QStringLiteral("declined");
    static inline const QString leftMessage = QStringLiteral("left_message");

    static const QStringList &values();

    // Cleaned like visit statuses, synonyms folded; "unconfirmed" for anything else.
    static QString normalize(const std::optional<QString> &raw);
    // What a visit shows: a declined or confirmed answer as it is; otherwise a visit whose own
    // status is "confirmed" shows "confirmed"; else the normalised answer.
    static QString effective(const std::optional<QString> &confirmation, const std::optional<QString> &visitStatus);
};

} // namespace orvik
