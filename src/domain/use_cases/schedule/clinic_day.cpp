#include "domain/use_cases/schedule/clinic_day.h"

namespace orvik {

std::optional<DayMinutes> ClinicDay::breakSpan() const
{
    if (breakStartHour >= breakEndHour || breakStartHour < dayStartHour || breakEndHour > dayEndHour)
        return std::nullopt;
    return DayMinutes{breakStartHour * 60, breakEndHour * 60};
}

QList<DayMinutes> ClinicDay::shifts() const
{
    const std::optional<DayMinutes> pause = breakSpan();
    if (!pause)
        return {{dayStartHour * 60, dayEndHour * 60}};
    return {{dayStartHour * 60, pause->startMin}, {pause->endMin, dayEndHour * 60}};
}

size_t qHash(const ClinicDay &day, size_t seed) noexcept
{
    return qHashMulti(seed, day.dayStartHour, day.dayEndHour, day.breakStartHour, day.breakEndHour);
}

} // namespace orvik
