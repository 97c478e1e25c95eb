#include "domain/entities/reminder.h"

#include "domain/entities/status_words.h"

#include <cstdint>

namespace orvik {

bool Reminder::isPending() const { return status == ReminderStatusWord::pending; }

bool Reminder::isEmailed() const { return channel == ReminderChannelWord::email && emailSentAt.has_value(); }

int Reminder::notificationIdFor(const QString &reminderId)
{
    // One-at-a-time hash over the UTF-16 code units: stable across runs, unlike qHash.
    std::uint32_t h = 0;
    for (QChar c : reminderId) {
        h += c.unicode();
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    h &= 0x3FFFFFFF;
    return h == 0 ? 1 : static_cast<int>(h);
}

Reminder Reminder::copyWith(const std::optional<QString> &newStatus, const std::optional<QString> &newTitle) const
{
    Reminder r = *this;
    if (newStatus)
        r.status = *newStatus;
    if (newTitle)
        r.title = *newTitle;
    return r;
}

bool CommunicationEntry::failed() const { return status == CommunicationStatusWord::failed; }

} // namespace orvik
