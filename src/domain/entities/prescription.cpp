#include "domain/entities/prescription.h"

#include "domain/entities/rx_status.h"

namespace orvik {

QString Prescription::statusKey() const
{
    return RxStatus::normalize(status);
}

bool Prescription::isSigned() const
{
    return statusKey() == RxStatus::signedStatus;
}

Prescription Prescription::copyWith(const QString &newDoctorName, const QDateTime &newSignedAt,
                                    const std::optional<QString> &newMedicationsJson) const
{
    Prescription p = *this;
    p.doctorName = newDoctorName;
    p.signedAt = newSignedAt;
    if (newMedicationsJson)
        p.medicationsJson = *newMedicationsJson;
    p.status = RxStatus::signedStatus;
    return p;
}

} // namespace orvik
