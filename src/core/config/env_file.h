#pragma once

#include <QMap>
#include <QString>

namespace orvik {

// The application's environment file: KEY=VALUE lines, blank lines and # comments ignored,
// an optional "export " prefix, values optionally in single or double quotes.
class EnvFile {
public:
    // Throws AppException when the file is missing or unreadable.
    static QMap<QString, QString> load(const QString &path);
    static QMap<QString, QString> parse(const QString &text);
    // Where the application looks for it: ".env" beside the executable.
    static QString defaultPath();
};

} // namespace orvik
