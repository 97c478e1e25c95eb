#pragma once

// Steps several journeys take the same way.

#include "journey/journey_driver.h"

#include "data/datasources/remote/supabase_client.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <thread>

namespace orvik::test {

// Opens the palette, types the query and waits out its search pause before Return; again when the location
// did not come.
inline bool goThroughPalette(Journey &journey, const QString &query, const QString &location)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!journey.openPalette() || !journey.fill(QStringLiteral("paletteQuery"), query))
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        journey.press(QStringLiteral("Return"));
        if (journey.waitForLocation(location, 8000))
            return true;
        journey.press(QStringLiteral("Escape"));
    }
    return false;
}

// The stand-in's row of that id in the table, empty when there is none.
inline QJsonObject rowWithId(Journey &journey, const QString &table, const QString &id)
{
    for (const QJsonValue &row : journey.serverRows(table))
        if (row.toObject().value(QStringLiteral("id")).toString() == id)
            return row.toObject();
    return {};
}

// The clinic of the member the client is signed in as (its first membership), empty without one.
inline QString clinicOf(SupabaseClient &client)
{
    const QJsonArray members = run(client.from(QStringLiteral("clinic_members")).select().get());
    return members.isEmpty() ? QString() : members.first().toObject().value(QStringLiteral("clinic_id")).toString();
}

// That many seconds after now, but still today whenever the journey runs.
inline QDateTime laterToday(const QDateTime &now, int seconds)
{
    const QDateTime later = now.addSecs(seconds);
    return later.date() == now.date() ? later : QDateTime(now.date(), QTime(23, 59));
}

} // namespace orvik::test
