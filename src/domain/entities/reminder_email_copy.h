#pragma once

#include <QString>

#include <optional>

namespace orvik {

// The clinic's reminder e-mail texts; an empty text means not set. Kept as JSON in
// clinic_settings.reminder_email_json.
struct ReminderEmailCopy {
    QString greeting;
    QString signOff;
    QString footerNote;
    QString replyTo;

    // Never fails: blank, broken or non-object text gives the all-empty copy; a member that is
    // not a text reads as empty; texts are trimmed.
    static ReminderEmailCopy fromJson(const QString &text);
    // The non-empty members only, in the order greeting, signOff, footerNote, replyTo; "{}" when all are empty.
    QString toJson() const;

    struct Changes {
        std::optional<QString> greeting;
        std::optional<QString> signOff;
        std::optional<QString> footerNote;
        std::optional<QString> replyTo;
    };
    ReminderEmailCopy copyWith(const Changes &changes) const;

    bool isEmpty() const
    {
        return greeting.isEmpty() && signOff.isEmpty() && footerNote.isEmpty() && replyTo.isEmpty();
    }
    // "ReminderEmailCopy({...})"
    QString toString() const;

    bool operator==(const ReminderEmailCopy &) const = default;
};

} // namespace orvik
