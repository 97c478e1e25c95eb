#include "app/areas/areas.h"

#include "core/prefs/preferences_store.h"
#include "data/local/prefs/schedule_prefs.h"

namespace orvik {

// Patients, families, appointments, reminders and the front desk requests and messages.
AreaModule patientsArea()
{
    AreaModule area(QStringLiteral("patients and schedule"));
    area.service<SchedulePrefs>([] { return std::make_shared<SchedulePrefs>(sl().get<PreferencesStore>()); });
    return area;
}

} // namespace orvik
