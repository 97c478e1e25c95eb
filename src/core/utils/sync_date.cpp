#include "core/utils/sync_date.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace orvik {

QString SyncDate::toIso(const QDateTime &at)
{
    if (!at.isValid())
        return {};
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

std::optional<QString> SyncDate::toIso(const std::optional<QDateTime> &at)
{
    if (!at || !at->isValid())
        return std::nullopt;
    return toIso(*at);
}

QString SyncDate::toIsoMicros(qint64 microsSinceEpoch)
{
    qint64 millis = microsSinceEpoch / 1000;
    qint64 micros = microsSinceEpoch % 1000;
    if (micros < 0) {
        micros += 1000;
        millis -= 1;
    }
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    QString text = at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

std::optional<QDateTime> SyncDate::parse(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime at = value.toDateTime();
        if (!at.isValid())
            return std::nullopt;
        return at.toLocalTime();
    }
    return parse(value.toString());
}

std::optional<QDateTime> SyncDate::parse(const QString &text)
{
    static const QRegularExpression iso(
        QStringLiteral(R"(^([+-]?\d{4,6})-(\d{2})-(\d{2})(?:[Tt ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d+))?)?)?)?)"
                       R"(\s*(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)?$)"));
    const auto m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (m.hasCaptured(4)) {
        hour = m.captured(4).toInt();
        minute = m.hasCaptured(5) ? m.captured(5).toInt() : 0;
        second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
        if (m.hasCaptured(7))
            msec = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    }
    const QTime time(hour, minute, second, msec);
    if (!time.isValid())
        return std::nullopt;
    if (m.hasCaptured(8)) {
        return QDateTime(date, time, Qt::UTC).toLocalTime();
    }
    if (m.hasCaptured(9)) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.hasCaptured(11) ? m.captured(11).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-sign * (hours * 3600 + minutes * 60));
        return utc.toLocalTime();
    }
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt; // a wall-clock time skipped by a daylight-saving change
    return local;
}

} // namespace orvik
