#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace orvik::rxtest {

// Texts of the case tables, written as UTF-8 literals.
inline QString u(const char *s)
{
    return QString::fromUtf8(s);
}

inline QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out.append(u(s));
    return out;
}

} // namespace orvik::rxtest
