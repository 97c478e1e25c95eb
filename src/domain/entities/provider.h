#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace orvik {

// A treating provider shown on the schedule.
struct Provider {
    QString id;
    QString name;
    QString title; // may be empty
    std::optional<std::uint32_t> colorValue; // ARGB
    bool active = true;

    // "Name, Title", or the name alone without a title.
    QString displayName() const { return title.isEmpty() ? name : name + QStringLiteral(", ") + title; }
};

} // namespace orvik
