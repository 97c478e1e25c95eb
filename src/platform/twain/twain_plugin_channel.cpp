#include "platform/twain/twain_plugin_channel.h"

namespace orvik {

QCoro::Task<QVariant> AbsentTwainPluginChannel::invoke(QString method, QVariant)
{
    throw MissingPluginException(
        QStringLiteral("No implementation found for method %1 on channel %2").arg(method, QString::fromLatin1(kName)));
    co_return QVariant();
}

} // namespace orvik
