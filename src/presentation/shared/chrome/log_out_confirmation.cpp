#include "presentation/shared/chrome/log_out_confirmation.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/actions/action_dialogs.h"

namespace orvik {

QCoro::Task<bool> confirmAccountLogOut(QWidget *context)
{
    const auto l10n = AppLocalizations::of(context);
    auto asked = askToConfirm(context, l10n->accountLogOutQuestion(), l10n->accountMenuLogOut());
    co_return co_await std::move(asked);
}

} // namespace orvik
