#pragma once

#include "core/errors/app_exception.h"

#include <QString>
#include <QVariant>

#include <qcorotask.h>

namespace orvik {

// The method channel "orvik_app/twain" to the desktop host's native TWAIN plug-in. Values cross as the
// host's standard codec carries them: texts, booleans, lists, maps and byte arrays (QVariant here).
class TwainPluginChannel {
public:
    static constexpr const char *kName = "orvik_app/twain";

    virtual ~TwainPluginChannel() = default;
    // The method's result (an invalid QVariant for no value); throws when the call fails.
    virtual QCoro::Task<QVariant> invoke(QString method, QVariant arguments) = 0;
};

// Thrown by a channel that has no plug-in behind it.
class MissingPluginException : public AppException {
public:
    using AppException::AppException;
};

// This product ships no native plug-in: every call fails as an unanswered channel does.
class AbsentTwainPluginChannel final : public TwainPluginChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override;
};

} // namespace orvik
