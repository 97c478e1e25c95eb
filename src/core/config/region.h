#pragma once

#include "core/dental/tooth_numbering.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvik {

// The patient-messaging channels a region can offer.
enum class CommsChannel { telegram, inAppOnly };

// The region this build serves; region-dependent services follow it.
struct RegionConfig {
    QString name;
    QStringList messagingChannels; // "telegram", "email", "in_app"
    QList<CommsChannel> channels = {}; // in the order screens offer them
    QList<ToothNumberingSystem> toothNumberingSystems = {}; // the first is the default

    bool hasChannel(const QString &channel) const { return messagingChannels.contains(channel); }
    bool hasChannel(CommsChannel channel) const { return channels.contains(channel); }

    static const RegionConfig &current()
    {
        static const RegionConfig daro{QStringLiteral("daro"),
                                       {QStringLiteral("telegram"), QStringLiteral("in_app")},
                                       {CommsChannel::telegram, CommsChannel::inAppOnly},
                                       {ToothNumberingSystem::fdi, ToothNumberingSystem::universal}};
        return daro;
    }
};

} // namespace orvik
