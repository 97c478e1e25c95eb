#include "presentation/features/auth/pages/forgot_password_page.h"

#include "l10n/app_localizations.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

namespace {
const QString kForgotPasswordPageTag = QStringLiteral("ForgotPasswordPage");
} // namespace

ForgotPasswordPage::ForgotPasswordPage(const std::optional<QString> &typedIdentifier, QWidget *parent)
    : AuthEntryPage(QStringLiteral("forgotPasswordPage"), parent)
{
    frame()->setOnBack([this] { back(); });

    QVBoxLayout *card = frame()->content(true);
    QWidget *cardWidget = card->parentWidget();
    username_ = addFormField(card, cardWidget, QStringLiteral("username"), entryGlyph(EntryGlyph::person));
    username_->lineEdit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // an e-mail address is no user name: the field starts empty then
    if (typedIdentifier && !typedIdentifier->contains(QLatin1Char('@')))
        username_->lineEdit()->setText(*typedIdentifier);
    code_ = addFormField(card, cardWidget, QStringLiteral("recoveryCode"), pageGlyph(PageGlyph::key));
    code_->lineEdit()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhPreferUppercase);
    passwords_ = new NewPasswordFields(card, cardWidget, [this] { submit(); });
    // only the confirmation submits
    enterMovesTo(username_, code_);
    enterMovesTo(code_, passwords_->first());
    error_ = new FormErrorLine(cardWidget, QStringLiteral("resetError"), true);
    card->addWidget(error_);
    update_ = new PrimaryButton(cardWidget);
    update_->setObjectName(QStringLiteral("updatePasswordButton"));
    connect(update_, &QPushButton::clicked, this, &ForgotPasswordPage::submit);
    card->addWidget(update_);

    QVBoxLayout *below = frame()->content(false);
    signIn_ = addLinkButton(below, below->parentWidget(), QStringLiteral("backToSignIn"));
    connect(signIn_, &QPushButton::clicked, this,
            [this] { navigateFrom(this, QStringLiteral("/login"), kForgotPasswordPageTag); });

    ready(update_, error_, signIn_);
}

ForgotPasswordPage::~ForgotPasswordPage() = default;

void ForgotPasswordPage::submit()
{
    const auto texts = AppLocalizations::of(this);
    const QString username = username_->lineEdit()->text().trimmed();
    const QString code = code_->lineEdit()->text().trimmed();
    username_->setError(username.isEmpty() ? texts->recoveryUsernameRequired() : QString());
    code_->setError(code.isEmpty() ? texts->recoveryCodeRequired() : QString());
    const bool passwordsPass = passwords_->check(*texts);
    if (username.isEmpty() || code.isEmpty() || !passwordsPass)
        return;
    if (bloc().stateAs<AuthLoading>())
        return;
    AuthRecoveryCodeResetRequested request;
    request.username = username;
    request.code = code;
    request.newPassword = passwords_->password();
    bloc().add(request);
}

void ForgotPasswordPage::back()
{
    AppRouter &router = AppScope::of(this).router();
    if (router.canPop())
        router.pop();
    else
        navigateFrom(this, QStringLiteral("/login"), kForgotPasswordPageTag);
}

void ForgotPasswordPage::retranslate()
{
    const auto texts = AppLocalizations::of(this);
    frame()->setTitle(texts->recoveryResetTitle());
    frame()->setSubtitle(texts->recoveryResetSubtitle());
    username_->setLabel(texts->recoveryUsernameLabel());
    username_->setHint(texts->recoveryUsernameHint());
    code_->setLabel(texts->recoveryCodeLabel());
    code_->setHint(texts->recoveryCodeHint());
    passwords_->retranslate(*texts);
    update_->setText(texts->updatePasswordButton());
    signIn_->setText(texts->recoveryBackToSignIn());
}

void ForgotPasswordPage::react(const auth::AuthState &state)
{
    if (!state.is<AuthPasswordResetSuccess>())
        return;
    // the window's notice stays on screen across the move
    NoticeOptions onBrand;
    onBrand.backgroundColor = Theme::mc(this).brand;
    showAppNotice(this, AppLocalizations::of(this)->recoveryResetDone(), onBrand);
    navigateFrom(this, QStringLiteral("/login"), kForgotPasswordPageTag);
}

} // namespace orvik
