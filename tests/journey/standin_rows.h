#pragma once

// Rows a journey writes through the stand-in's REST interface, as another device's push would write them.

#include "data/datasources/remote/supabase_client.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace orvik::test {

inline QString utc(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

inline QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

inline void put(SupabaseClient &client, const QString &table, const QJsonObject &row)
{
    run(client.from(table).upsert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
}

} // namespace orvik::test
