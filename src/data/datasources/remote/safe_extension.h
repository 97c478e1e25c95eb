#pragma once

#include <QRegularExpression>
#include <QString>

namespace orvik {

// A file extension fit to name a stored file or object: without its leading ".", lower case, 1 to 8 letters
// or digits; anything else (a dot inside, empty, too long, other characters) becomes "bin".
inline QString safeFileExtension(const QString &extension)
{
    QString e = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    e = e.toLower();
    static const QRegularExpression safe(QStringLiteral("^[a-z0-9]{1,8}$"));
    return safe.match(e).hasMatch() ? e : QStringLiteral("bin");
}

} // namespace orvik
