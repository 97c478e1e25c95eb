#include "domain/entities/appointment.h"

#include "domain/entities/status_words.h"

namespace orvik {

bool AppointmentRequest::isUrgent() const
{
    return priority == AppointmentRequestPriorityWord::urgent;
}
bool AppointmentRequest::isWaiting() const
{
    return status == AppointmentRequestStatusWord::waiting;
}
bool AppointmentRequest::isPublic() const
{
    return source == AppointmentRequestSourceWord::publicBooking;
}

} // namespace orvik
