#include "app/areas/areas.h"

#include "core/prefs/preferences_store.h"
#include "data/local/prefs/alert_prefs.h"

namespace orvik {

// Intake, forms, consents, patient alerts and the alerts of the clinic.
AreaModule formsArea()
{
    AreaModule area(QStringLiteral("forms and alerts"));
    area.service<AlertPrefs>([] { return std::make_shared<AlertPrefs>(sl().get<PreferencesStore>()); });
    return area;
}

} // namespace orvik
