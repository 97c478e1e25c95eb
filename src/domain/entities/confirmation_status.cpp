#include "domain/entities/confirmation_status.h"

#include "domain/entities/visit_status.h"

#include <QHash>

namespace orvik {

const QStringList &ConfirmationStatus::values()
{
    static const QStringList all{unconfirmed, sent, confirmed, declined, leftMessage};
    return all;
}

QString ConfirmationStatus::normalize(const std::optional<QString> &raw)
{
    if (!raw)
        return unconfirmed;
    QString s = raw->trimmed().toLower();
    s.replace(QLatin1Char('-'), QLatin1Char('_'));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    static const QHash<QString, QString> synonyms{
        {QStringLiteral("decline"), declined},
        {QStringLiteral("cancelled_by_patient"), declined},
        {QStringLiteral("leftmessage"), leftMessage},
    };
    if (values().contains(s))
        return s;
    return synonyms.value(s, unconfirmed);
}

QString ConfirmationStatus::effective(const std::optional<QString> &confirmation,
                                      const std::optional<QString> &visitStatus)
{
    const QString c = normalize(confirmation);
    if (c == declined || c == confirmed)
        return c;
    if (VisitStatus::normalize(visitStatus) == VisitStatus::confirmed)
        return confirmed;
    return c;
}

} // namespace orvik
