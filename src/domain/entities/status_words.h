#pragma once

#include <QString>

namespace orvik {

// Free status words of entities: the one an entity predicate compares with (exactly,
// case-sensitive) and the other words the owning stores and screens write into the same column.

struct ReminderStatusWord {
    static inline const QString pending = QStringLiteral("pending"); // Reminder::isPending
    static inline const QString onHold = QStringLiteral("on_hold");
    static inline const QString done = QStringLiteral("done");
    static inline const QString dismissed = QStringLiteral("dismissed");
};

struct ReminderChannelWord {
    static inline const QString email = QStringLiteral("email"); // Reminder::isEmailed, with a send time
    static inline const QString notification = QStringLiteral("notification");
};

struct AppointmentRequestPriorityWord {
    static inline const QString urgent = QStringLiteral("urgent"); // isUrgent
    static inline const QString normal = QStringLiteral("normal");
};

struct AppointmentRequestStatusWord {
    static inline const QString waiting = QStringLiteral("waiting"); // isWaiting
    static inline const QString scheduled = QStringLiteral("scheduled");
    static inline const QString cancelled = QStringLiteral("cancelled");
};

struct AppointmentRequestSourceWord {
    static inline const QString publicBooking = QStringLiteral("public"); // isPublic
    static inline const QString staff = QStringLiteral("staff");
};

struct PreferredWindowWord {
    static inline const QString any = QStringLiteral("any");
    static inline const QString morning = QStringLiteral("morning");
    static inline const QString afternoon = QStringLiteral("afternoon");
    static inline const QString evening = QStringLiteral("evening");
};

struct CommunicationStatusWord {
    static inline const QString failed = QStringLiteral("failed"); // CommunicationEntry::failed
    static inline const QString sent = QStringLiteral("sent");
};

struct PatientAlertSeverityWord {
    static inline const QString info = QStringLiteral("info");
    static inline const QString warning = QStringLiteral("warning");
    static inline const QString critical = QStringLiteral("critical");
};

// FormSubmission.status and IntakeForm.status
struct FormStatusWord {
    static inline const QString completed = QStringLiteral("completed"); // isCompleted
    static inline const QString draft = QStringLiteral("draft"); // a new submission or draft
};

struct ConsentStatusWord {
    static inline const QString signedStatus = QStringLiteral("signed"); // Consent::isSigned
    static inline const QString draft = QStringLiteral("draft");
};

struct InventoryReasonWord {
    static inline const QString baseline = QStringLiteral("baseline");
    static inline const QString received = QStringLiteral("received");
    static inline const QString used = QStringLiteral("used");
    static inline const QString correction = QStringLiteral("correction");
    static inline const QString adjust = QStringLiteral("adjust");
    static inline const QString count = QStringLiteral("count");
    static inline const QString returned = QStringLiteral("returned");
};

struct AccountDeletionStatusWord {
    static inline const QString pending = QStringLiteral("pending");
    static inline const QString acknowledged = QStringLiteral("acknowledged");
    static inline const QString cancelled = QStringLiteral("cancelled");
};

} // namespace orvik
