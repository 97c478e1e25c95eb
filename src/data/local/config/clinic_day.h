#pragma once

namespace orvik {

// A clinic's working day in whole hours: opening, closing, and the break (0 and 0: no break).
// The shift and break arithmetic of the scheduling rules builds on this value.
struct ClinicDay {
    int dayStartHour = 8;
    int dayEndHour = 19;
    int breakStartHour = 0;
    int breakEndHour = 0;

    bool operator==(const ClinicDay &) const = default;
};

} // namespace orvik
