#pragma once

#include <QString>
#include <QStringList>

namespace orvik {

// The region this build serves; region-dependent services follow it.
struct RegionConfig {
    QString name;
    QStringList messagingChannels; // "telegram", "email", "in_app"

    bool hasChannel(const QString &channel) const { return messagingChannels.contains(channel); }

    static const RegionConfig &current()
    {
        static const RegionConfig daro{QStringLiteral("daro"), {QStringLiteral("telegram"), QStringLiteral("in_app")}};
        return daro;
    }
};

} // namespace orvik
