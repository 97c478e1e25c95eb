#pragma once

// Steps several journeys take the same way.

#include "journey/journey_driver.h"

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

} // namespace orvik::test
