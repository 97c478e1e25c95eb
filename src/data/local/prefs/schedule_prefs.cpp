#include "data/local/prefs/schedule_prefs.h"

#include "data/local/prefs/preference_write.h"

namespace orvik {

std::optional<QString> SchedulePrefs::defaultProviderId() const
{
    auto id = store_->getString(kDefaultProvider);
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

QCoro::Task<> SchedulePrefs::setDefaultProviderId(std::optional<QString> id)
{
    if (id && !id->isEmpty())
        requireSaved(store_->setString(kDefaultProvider, *id), kDefaultProvider);
    else
        requireSaved(store_->remove(kDefaultProvider), kDefaultProvider);
    co_return;
}

} // namespace orvik
