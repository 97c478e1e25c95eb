#include "domain/entities/device_profile.h"

namespace orvik {

bool DeviceProfile::matchesName(const QString &pathOrFileName) const
{
    const QString lower = pathOrFileName.toLower();
    for (const QString &word : matchKeywords) {
        if (!word.isEmpty() && lower.contains(word))
            return true;
    }
    return false;
}

bool DeviceProfile::matchesTwainSource(const QString &sourceName) const
{
    return !twainHint.isEmpty() && sourceName.toLower().contains(twainHint);
}

} // namespace orvik
