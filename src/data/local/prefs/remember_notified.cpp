#include "data/local/prefs/remember_notified.h"

#include <QSet>

namespace orvik {

QStringList rememberNotified(const QStringList &stored, const QStringList &fresh)
{
    const QSet<QString> freshSet(fresh.begin(), fresh.end());
    QStringList out;
    out.reserve(stored.size() + fresh.size());
    for (const auto &id : stored)
        if (!freshSet.contains(id))
            out << id;
    out << fresh;
    if (out.size() > kRememberedNotifiedIds)
        out = out.mid(out.size() - kRememberedNotifiedIds);
    return out;
}

} // namespace orvik
