#pragma once

#include "core/errors/app_exception.h"

#include <QString>

namespace orvik {

// A preference could not be saved to disk (the value is still held in memory for this run).
class PreferenceWriteFailed : public AppException {
public:
    explicit PreferenceWriteFailed(const QString &key)
        : AppException(QStringLiteral("Could not save the preference ") + key), key_(key)
    {
    }
    const QString &key() const { return key_; }

private:
    QString key_;
};

// The preferences store reports a failed save as false; callers of our stores hear it as an error.
inline void requireSaved(bool saved, const QString &key)
{
    if (!saved)
        throw PreferenceWriteFailed(key);
}

} // namespace orvik
