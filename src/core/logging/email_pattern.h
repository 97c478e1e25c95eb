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

} // namespace orvik
