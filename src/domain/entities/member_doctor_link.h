#pragma once

#include <QString>

namespace orvik {

// An assistant (or other member) working for a doctor member.
struct MemberDoctorLink {
    QString id;
    QString memberId;
    QString doctorMemberId;
};

} // namespace orvik
