#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>
#include <string>

namespace orvik::test {

// A local wall-clock date-time.
inline QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// The local wall-clock reading of a date-time, "yyyy-MM-dd HH:mm:ss".
inline std::string wall(const QDateTime &t)
{
    if (!t.isValid())
        return "invalid";
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The instant in UTC, "yyyy-MM-ddTHH:mm:ssZ".
inline std::string utc(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODate).toStdString() : "invalid";
}

inline std::string wall(const std::optional<QDateTime> &t)
{
    return t ? wall(*t) : "none";
}

inline std::string day(const QDate &d)
{
    return d.isValid() ? d.toString(Qt::ISODate).toStdString() : "invalid";
}
inline std::string day(const std::optional<QDate> &d)
{
    return d ? day(*d) : "none";
}

} // namespace orvik::test
