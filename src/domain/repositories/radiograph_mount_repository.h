#pragma once

#include "core/async/stream.h"
#include "domain/entities/radiograph.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Mounts of a patient's films on a template's slots.
class RadiographMountRepository {
public:
    virtual ~RadiographMountRepository() = default;
    virtual QCoro::Task<std::optional<RadiographMount>> getMount(QString id) = 0;
    virtual Stream<std::optional<RadiographMount>> watchMount(QString id) = 0;
    virtual QCoro::Task<QList<RadiographMount>> getMountsForPatient(QString patientId) = 0;
    virtual Stream<QList<RadiographMount>> watchMountsForPatient(QString patientId) = 0;
    // Saving over a deleted mount revives it.
    virtual QCoro::Task<> saveMount(RadiographMount mount) = 0;
    virtual QCoro::Task<> deleteMount(QString id) = 0;
};

} // namespace orvik
