#include "app/areas/areas.h"

#include "core/prefs/preferences_store.h"
#include "data/local/prefs/radiology_prefs.h"

namespace orvik {

// Radiographs, mounts, capture and the radiology set-up.
AreaModule imagingArea()
{
    AreaModule area(QStringLiteral("imaging"));
    area.service<RadiologyPrefs>([] { return std::make_shared<RadiologyPrefs>(sl().get<PreferencesStore>()); });
    return area;
}

} // namespace orvik
