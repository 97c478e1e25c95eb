#include "presentation/shared/kit/app_error_message.h"

#include "l10n/areas/kit_texts.h"

namespace orvik {

QString appErrorText(const KitTexts &texts, AppErrorKind kind)
{
    switch (kind) {
    case AppErrorKind::writeBlocked: return texts.appErrorWriteBlocked();
    case AppErrorKind::settingsNotReady: return texts.appErrorSettingsNotReady();
    case AppErrorKind::deviceBlocked: return texts.appErrorDeviceBlocked();
    case AppErrorKind::offline: return texts.appErrorOffline();
    case AppErrorKind::unknown: break;
    }
    return texts.appErrorUnknown();
}

QString appErrorMessage(const KitTexts &texts, std::exception_ptr error)
{
    return appErrorText(texts, classifyError(error));
}

} // namespace orvik
