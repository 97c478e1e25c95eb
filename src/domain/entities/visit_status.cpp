#include "domain/entities/visit_status.h"

#include <QHash>

namespace orvik {

namespace {

QString cleaned(const std::optional<QString> &raw)
{
    if (!raw)
        return {};
    QString s = raw->trimmed().toLower();
    s.replace(QLatin1Char('-'), QLatin1Char('_'));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    return s;
}

} // namespace

const QStringList &VisitStatus::values()
{
    static const QStringList all{scheduled, confirmed, arrived, inChair, completed, checkedOut, noShow, cancelled};
    return all;
}

QString VisitStatus::normalize(const std::optional<QString> &raw)
{
    static const QHash<QString, QString> synonyms{
        {QStringLiteral("checked_in"), arrived}, {QStringLiteral("seated"), inChair},
        {QStringLiteral("complete"), completed}, {QStringLiteral("checkout"), checkedOut},
        {QStringLiteral("noshow"), noShow},      {QStringLiteral("canceled"), cancelled},
    };
    const QString s = cleaned(raw);
    if (values().contains(s))
        return s;
    return synonyms.value(s, scheduled);
}

bool VisitStatus::hasArrived(const std::optional<QString> &raw)
{
    const QString s = normalize(raw);
    return s == arrived || s == inChair || s == completed || s == checkedOut;
}

bool VisitStatus::isTerminal(const std::optional<QString> &raw)
{
    const QString s = normalize(raw);
    return s == completed || s == checkedOut || s == noShow || s == cancelled;
}

bool VisitStatus::countsAsCompleted(const std::optional<QString> &raw)
{
    const QString s = normalize(raw);
    return s == completed || s == checkedOut;
}

std::optional<QString> VisitStatus::next(const std::optional<QString> &raw)
{
    static const QStringList flow{scheduled, arrived, inChair, completed, checkedOut};
    QString s = normalize(raw);
    if (s == confirmed)
        s = scheduled;
    const qsizetype i = flow.indexOf(s);
    if (i < 0 || i == flow.size() - 1)
        return std::nullopt;
    return flow.at(i + 1);
}

QString VisitStatus::toLegacy(const std::optional<QString> &raw)
{
    static const QHash<QString, QString> legacy{
        {confirmed, QStringLiteral("Confirmed")},    {arrived, QStringLiteral("Arrived")},
        {inChair, QStringLiteral("Seated")},         {completed, QStringLiteral("Completed")},
        {checkedOut, QStringLiteral("Checked Out")}, {noShow, QStringLiteral("No-Show")},
        {cancelled, QStringLiteral("Cancelled")},
    };
    return legacy.value(normalize(raw), QStringLiteral("Scheduled"));
}

int waitMinutes(const std::optional<QDateTime> &arrivedAt, const QDateTime &now)
{
    if (!arrivedAt || !arrivedAt->isValid())
        return 0;
    const qint64 ms = arrivedAt->msecsTo(now);
    if (ms <= 0)
        return 0;
    return static_cast<int>(ms / 60000);
}

} // namespace orvik
