#include "domain/entities/tooth_status.h"

#include <QHash>

namespace orvik {

const QStringList &ToothStatus::values()
{
    static const QStringList all{existing, planned, inProgress, completed, referred, watch};
    return all;
}

QString ToothStatus::normalize(const std::optional<QString> &raw)
{
    if (!raw)
        return existing;
    QString s = raw->trimmed().toUpper();
    s.replace(QLatin1Char('-'), QLatin1Char('_'));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    static const QHash<QString, QString> synonyms{
        {QStringLiteral("PROPOSED"), planned},      {QStringLiteral("DIAGNOSED"), planned},
        {QStringLiteral("INPROGRESS"), inProgress}, {QStringLiteral("ACCEPTED"), inProgress},
        {QStringLiteral("COMPLETE"), completed},    {QStringLiteral("DONE"), completed},
    };
    if (values().contains(s))
        return s;
    return synonyms.value(s, existing);
}

bool ToothStatus::isEstablished(const std::optional<QString> &raw)
{
    return establishedPriority(raw) > 0;
}

int ToothStatus::establishedPriority(const std::optional<QString> &raw)
{
    const QString s = normalize(raw);
    if (s == completed)
        return 3;
    if (s == inProgress)
        return 2;
    if (s == existing)
        return 1;
    return 0;
}

} // namespace orvik
