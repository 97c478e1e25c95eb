#pragma once

#include <QRegularExpression>
#include <QString>

namespace orvik {

// The e-mail mask shared by the logger's redaction and the crash-report scrubber: the first one or two
// characters of the local part stay, the rest becomes "***".
inline const QRegularExpression &emailPattern()
{
    static const QRegularExpression re(
        QStringLiteral("([A-Za-z0-9._%+\\-]{1,2})[A-Za-z0-9._%+\\-]*(@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,})"));
    return re;
}

inline QString emailMaskReplacement()
{
    return QStringLiteral("\\1***\\2");
}

// A typed sign-in name for a log line: an e-mail address as the logger masks it, a user name the same way
// (its first one or two characters, then "***"), so no line names who tried to sign in.
inline QString maskedSignInName(const QString &identifier)
{
    const QString trimmed = identifier.trimmed();
    if (trimmed.contains(QLatin1Char('@')) && emailPattern().match(trimmed).hasMatch())
        return QString(trimmed).replace(emailPattern(), emailMaskReplacement());
    return trimmed.left(2) + QStringLiteral("***");
}

} // namespace orvik
