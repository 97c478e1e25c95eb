#pragma once

#include <QHashFunctions>
#include <QList>

#include <optional>

namespace orvik {

// A span of a clinic day in whole minutes since local midnight.
struct DayMinutes {
    int startMin = 0;
    int endMin = 0;

    bool operator==(const DayMinutes &) const = default;
};

// A clinic's working day in whole hours: opening, closing, and the break (0 and 0: no break).
struct ClinicDay {
    int dayStartHour = 8;
    int dayEndHour = 19;
    int breakStartHour = 0;
    int breakEndHour = 0;

    bool operator==(const ClinicDay &) const = default;

    // The break as minutes; none when it is empty, reversed or reaches outside the opening hours
    // (touching the opening or the closing hour is allowed).
    std::optional<DayMinutes> breakSpan() const;
    // The opening hours without the break: one span, or the spans before and after the break.
    QList<DayMinutes> shifts() const;
};

size_t qHash(const ClinicDay &day, size_t seed = 0) noexcept;

} // namespace orvik
