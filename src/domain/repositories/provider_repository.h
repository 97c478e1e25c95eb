#pragma once

#include "core/async/stream.h"
#include "domain/entities/provider.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The clinic's treating providers, listed by name. Deleted providers are never listed.
class ProviderRepository {
public:
    virtual ~ProviderRepository() = default;
    virtual QCoro::Task<QList<Provider>> getProviders(bool activeOnly = false) = 0;
    virtual Stream<QList<Provider>> watchProviders() = 0;
    // Saving a deleted provider's id again brings it back.
    virtual QCoro::Task<> saveProvider(Provider provider) = 0;
    virtual QCoro::Task<> deleteProvider(QString id) = 0;
};

} // namespace orvik
