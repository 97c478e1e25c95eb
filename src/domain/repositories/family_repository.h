#pragma once

#include "core/async/stream.h"
#include "domain/entities/family_change.h"
#include "domain/entities/patient.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

namespace orvik {

// The clinic's family accounts (households); members are the patients naming the family.
class FamilyRepository {
public:
    virtual ~FamilyRepository() = default;
    virtual QCoro::Task<std::optional<Family>> getFamily(QString id) = 0;
    virtual Stream<std::optional<Family>> watchFamily(QString id) = 0;
    virtual QCoro::Task<FamilyRowState> familyRowState(QString id) = 0;
    // Emits only when the state differs from the one before.
    virtual Stream<FamilyRowState> watchFamilyRowState(QString id) = 0;
    virtual QCoro::Task<> saveFamily(Family family) = 0;
    // None when the family is not live or the head is no live member of it; nothing is then written.
    virtual QCoro::Task<std::optional<FamilyHeadChange>> setHead(QString familyId,
                                                                 std::optional<QString> headPatientId) = 0;
    virtual QCoro::Task<> deleteFamily(QString id) = 0;
};

} // namespace orvik
