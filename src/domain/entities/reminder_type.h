#pragma once

#include <QString>

namespace orvik {

enum class ReminderType { appointment, recall, labCase, custom };

struct ReminderTypeX {
    static QString code(ReminderType type);
    // Exact name; anything else is custom.
    static ReminderType fromCode(const QString &text);
};

} // namespace orvik
