#include "presentation/features/auth/pages/change_password_page.h"

#include "l10n/app_localizations.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"

#include <QVBoxLayout>

namespace orvik {

namespace {
const QString kChangePasswordPageTag = QStringLiteral("ChangePasswordPage");
} // namespace

ChangePasswordPage::ChangePasswordPage(QWidget *parent)
    : AuthEntryPage(QStringLiteral("changePasswordPage"), parent)
{
    QVBoxLayout *card = frame()->content(true);
    QWidget *cardWidget = card->parentWidget();
    passwords_ = new NewPasswordFields(card, cardWidget, [this] { submit(); });
    error_ = new FormErrorLine(cardWidget, QStringLiteral("changeError"), true);
    card->addWidget(error_);
    update_ = new PrimaryButton(cardWidget);
    update_->setObjectName(QStringLiteral("updatePasswordButton"));
    connect(update_, &QPushButton::clicked, this, &ChangePasswordPage::submit);
    card->addWidget(update_);
    ready(update_, error_);
}

ChangePasswordPage::~ChangePasswordPage() = default;

void ChangePasswordPage::submit()
{
    if (!passwords_->check(*AppLocalizations::of(this)))
        return;
    if (bloc().stateAs<AuthLoading>())
        return;
    AuthForcedPasswordChangeRequested request;
    request.newPassword = passwords_->password();
    bloc().add(request);
}

void ChangePasswordPage::retranslate()
{
    const auto texts = AppLocalizations::of(this);
    frame()->setTitle(texts->changePasswordTitle());
    frame()->setSubtitle(texts->changePasswordSubtitle());
    passwords_->retranslate(*texts);
    update_->setText(texts->updatePasswordButton());
}

void ChangePasswordPage::react(const auth::AuthState &state)
{
    if (state.is<AuthAuthenticated>())
        navigateFrom(this, QStringLiteral("/home"), kChangePasswordPageTag);
}

} // namespace orvik
