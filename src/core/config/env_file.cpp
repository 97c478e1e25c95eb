#include "core/config/env_file.h"

#include "core/errors/app_exception.h"

#include <QCoreApplication>
#include <QFile>

namespace orvik {

QMap<QString, QString> EnvFile::load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw AppException(QStringLiteral("Environment file not found: ") + path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppException(QStringLiteral("Environment file cannot be read: ") + path);
    return parse(QString::fromUtf8(file.readAll()));
}

QMap<QString, QString> EnvFile::parse(const QString &text)
{
    QMap<QString, QString> out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QStringLiteral("export ")))
            line = line.mid(7).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
        } else {
            const int hash = value.indexOf(QStringLiteral(" #"));
            if (hash >= 0)
                value = value.left(hash).trimmed();
        }
        out.insert(key, value);
    }
    return out;
}

QString EnvFile::defaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/.env");
}

} // namespace orvik
