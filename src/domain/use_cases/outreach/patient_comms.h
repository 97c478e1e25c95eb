#pragma once

#include "domain/entities/patient.h"

#include <QDateTime>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

class FamilyRepository;
class PatientRepository;

// Who an outbound message goes to: the address, and the family head when it goes to the head on behalf of a
// minor without an address of their own.
struct CommsRecipient {
    QString address;
    std::optional<Patient> head;
};

// The one answer every outreach screen asks first: may this patient be contacted, and at which address.
class PatientComms {
public:
    // "telegram" when the region offers Telegram, else "email".
    static QString channel();
    static bool isReachable(const Patient &patient);
    static std::optional<QString> addressOf(const Patient &patient);
    // Invisible marks removed, Persian and Arabic-Indic digits made ASCII, trimmed; a bare username gains "@".
    static std::optional<QString> telegramAddress(const std::optional<QString> &handle);
    // Under 18 at `now`; never without a date of birth.
    static bool isMinor(const Patient &patient, const QDateTime &now);
    static std::optional<CommsRecipient> recipientFor(const Patient &patient, const QDateTime &now,
                                                      const std::optional<Patient> &head = std::nullopt);
    // Reads the family head when a minor needs one; a store error means no head.
    static QCoro::Task<std::optional<CommsRecipient>> resolve(Patient patient, FamilyRepository &families,
                                                              PatientRepository &patients,
                                                              std::optional<QDateTime> now = std::nullopt);
};

} // namespace orvik
