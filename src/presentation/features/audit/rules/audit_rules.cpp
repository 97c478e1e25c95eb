#include "presentation/features/audit/rules/audit_rules.h"

#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"

#include <QLocale>

namespace orvik {

QString auditTableLabel(const QString &table)
{
    QString label = table;
    label.replace(u'_', u' ');
    label.replace(QStringLiteral("audit log"), QStringLiteral("audit"));
    return label;
}

QString auditEntryTitle(const AuditEntry &entry, bool persian)
{
    return joinParts({entry.operation, auditTableLabel(entry.entityTable)}, persian);
}

QString auditEntryTime(const QDateTime &at, bool persian)
{
    const QDateTime local = at.toLocalTime();
    if (persian)
        return AppDate::formatFor(local.date(), true) + u' ' + faDigits(local.time().toString(QStringLiteral("H:mm")));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(local, QStringLiteral("MMM d, yyyy h:mm AP"));
}

QString auditEntrySubtitle(const AuditEntry &entry, bool persian)
{
    return joinParts({auditEntryTime(entry.at, persian), entry.userId.value_or(QString())}, persian);
}

bool auditEntryIsDelete(const AuditEntry &entry)
{
    return entry.operation == QLatin1String("delete");
}

} // namespace orvik
