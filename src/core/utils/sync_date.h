#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace orvik {

// Dates on the wire and in columns: written as UTC ISO-8601, read into local time.
struct SyncDate {
    // "2024-03-20T08:30:00.000Z"; empty text for an invalid date-time.
    static QString toIso(const QDateTime &at);
    static std::optional<QString> toIso(const std::optional<QDateTime> &at);
    // The same from microseconds since the epoch: three more fraction digits when the
    // microseconds are not zero (QDateTime carries only milliseconds).
    static QString toIsoMicros(qint64 microsSinceEpoch);

    // A local date-time from a date-time value or ISO-8601 text (date, or date and time with an
    // optional fraction and an optional "Z" or offset; no zone means local time). Absent when
    // unreadable.
    static std::optional<QDateTime> parse(const QVariant &value);
    static std::optional<QDateTime> parse(const QString &text);
};

} // namespace orvik
