#include "core/errors/app_error_kind.h"

#include "core/errors/app_exception.h"
#include "core/errors/refusals.h"

#include <utility>

namespace orvik {

namespace {

// First match wins; the order is part of the rule.
const std::pair<const char *, AppErrorKind> kTextRules[] = {
    {"42501", AppErrorKind::writeBlocked}, // the database's insufficient-privilege code
    {"row-level security", AppErrorKind::writeBlocked},
    {"row level security", AppErrorKind::writeBlocked},
    {"device_blocked", AppErrorKind::deviceBlocked},
    {"device revoked", AppErrorKind::deviceBlocked},
    {"device_revoked", AppErrorKind::deviceBlocked},
    {"socketexception", AppErrorKind::offline},
    {"failed host lookup", AppErrorKind::offline},
    {"connection closed", AppErrorKind::offline},
    {"connection refused", AppErrorKind::offline},
    {"network is unreachable", AppErrorKind::offline},
    {"timeoutexception", AppErrorKind::offline},
    {"timed out", AppErrorKind::offline},
    {"timeout", AppErrorKind::offline},
};

} // namespace

QString appErrorKindName(AppErrorKind kind)
{
    switch (kind) {
    case AppErrorKind::writeBlocked: return QStringLiteral("writeBlocked");
    case AppErrorKind::settingsNotReady: return QStringLiteral("settingsNotReady");
    case AppErrorKind::deviceBlocked: return QStringLiteral("deviceBlocked");
    case AppErrorKind::offline: return QStringLiteral("offline");
    case AppErrorKind::unknown: break;
    }
    return QStringLiteral("unknown");
}

AppErrorKind classifyErrorText(const QString &text)
{
    const QString lower = text.toLower();
    for (const auto &[needle, kind] : kTextRules)
        if (lower.contains(QLatin1String(needle)))
            return kind;
    return AppErrorKind::unknown;
}

AppErrorKind classifyError(const std::exception &error)
{
    if (dynamic_cast<const WriteBlockedException *>(&error))
        return AppErrorKind::writeBlocked;
    if (dynamic_cast<const SettingsNotReadyException *>(&error))
        return AppErrorKind::settingsNotReady;
    return classifyErrorText(errorText(error));
}

AppErrorKind classifyError(std::exception_ptr error)
{
    if (!error)
        return AppErrorKind::unknown;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return classifyError(e);
    } catch (...) {
        return classifyErrorText(errorText(error));
    }
}

QString chartWriteRefusalName(ChartWriteRefusal reason)
{
    switch (reason) {
    case ChartWriteRefusal::history: return QStringLiteral("history");
    case ChartWriteRefusal::noPermission: return QStringLiteral("noPermission");
    case ChartWriteRefusal::toothGone: return QStringLiteral("toothGone");
    case ChartWriteRefusal::chargedCompletion: return QStringLiteral("chargedCompletion");
    case ChartWriteRefusal::correctionNotOnPlan: return QStringLiteral("correctionNotOnPlan");
    }
    return QStringLiteral("noPermission");
}

} // namespace orvik
