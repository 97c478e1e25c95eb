#include "presentation/features/auth/pages/login_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/rules/sign_in_rules.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kLoginPageTag = QStringLiteral("LoginPage");

} // namespace

LoginPage::LoginPage(LoginActions actions, QWidget *parent)
    : AuthEntryPage(QStringLiteral("loginPage"), parent), actions_(std::move(actions))
{
    QVBoxLayout *card = frame()->content(true);
    QWidget *cardWidget = card->parentWidget();

    notice_ = new QWidget(cardWidget);
    notice_->setObjectName(QStringLiteral("deviceRemovedNotice"));
    auto *noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(0, 0, 0, tokens::space::xs);
    noticeIcon_ = new IconView(entryGlyph(EntryGlyph::info), tokens::size::iconSm, &RudodazaColors::brand, notice_);
    noticeText_ = wrappedLabel(notice_, QStringLiteral("deviceRemovedText"));
    noticeRow->addWidget(noticeIcon_, 0, Qt::AlignTop);
    noticeRow->addWidget(noticeText_, 1);
    card->addWidget(notice_);

    identifier_ = addFormField(card, cardWidget, QStringLiteral("identifier"), entryGlyph(EntryGlyph::person));
    identifier_->lineEdit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    AppTextField::Args password;
    password.name = QStringLiteral("password");
    password.prefixIcon = entryGlyph(EntryGlyph::lock);
    password.obscureText = true;
    password.inputHints = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    QToolButton *eye = PasswordVisibility::passwordEye();
    password.suffix = eye;
    password_ = new AppTextField(password, cardWidget);
    card->addWidget(password_);
    passwordVisibility_ = new PasswordVisibility(eye, {password_});
    // Enter submits from the password field; in the identifier it moves on to the password
    enterMovesTo(identifier_, password_);
    connect(password_, &AppTextField::submitted, this, &LoginPage::submit);

    forgot_ = addLinkButton(card, cardWidget, QStringLiteral("forgotPassword"), Qt::AlignTrailing);
    connect(forgot_, &QPushButton::clicked, this, &LoginPage::openForgotPassword);

    errorLine_ = new FormErrorLine(cardWidget, QStringLiteral("signInError"), true, Qt::AlignLeading | Qt::AlignVCenter);
    card->addWidget(errorLine_);

    signIn_ = new PrimaryButton(cardWidget);
    signIn_->setObjectName(QStringLiteral("signInButton"));
    connect(signIn_, &QPushButton::clicked, this, &LoginPage::submit);
    card->addWidget(signIn_);

    refreshNotice();
    ready(signIn_, errorLine_, forgot_);
}

LoginPage::~LoginPage() = default;

void LoginPage::submit()
{
    const auto texts = AppLocalizations::of(this);
    const QString identifierIssue = identifierProblem(identifier_->lineEdit()->text(), *texts);
    const QString passwordIssue = passwordProblem(password_->lineEdit()->text(), *texts);
    identifier_->setError(identifierIssue);
    password_->setError(passwordIssue);
    if (!identifierIssue.isEmpty() || !passwordIssue.isEmpty())
        return;
    if (bloc().stateAs<AuthLoading>())
        return;
    AuthLoginRequested request;
    request.identifier = identifier_->lineEdit()->text().trimmed();
    request.password = password_->lineEdit()->text(); // spaces are part of a password
    bloc().add(request);
}

void LoginPage::showEvent(QShowEvent *event)
{
    refreshNotice();
    AuthEntryPage::showEvent(event);
}

void LoginPage::retranslate()
{
    const auto texts = AppLocalizations::of(this);
    frame()->setTitle(texts->signInSubtitle());
    frame()->setFooter(texts->signInFooter());
    noticeText_->setText(texts->signInDeviceRemovedNotice());
    identifier_->setLabel(texts->signInIdentifierLabel());
    identifier_->setHint(texts->signInIdentifierHint());
    password_->setLabel(texts->signInPasswordLabel());
    password_->setHint(texts->signInPasswordHint());
    forgot_->setText(texts->signInForgotPassword());
    signIn_->setText(texts->signInButton());
}

void LoginPage::react(const auth::AuthState &state)
{
    if (state.is<AuthMustChangePassword>())
        navigateFrom(this, QStringLiteral("/change-password"), kLoginPageTag);
    else if (state.is<AuthAuthenticated>())
        navigateFrom(this, QStringLiteral("/home"), kLoginPageTag);
    else if (const auto *signedUp = state.as<AuthSignUpSuccess>())
        navigateFrom(this, QStringLiteral("/email-confirmation"), kLoginPageTag, signedUp->email);
}

void LoginPage::refreshNotice()
{
    notice_->setVisible(actions_.deviceRemovedNoticeShown && actions_.deviceRemovedNoticeShown());
}

void LoginPage::openForgotPassword()
{
    auto pushing =
        AppScope::of(this).router().push(QStringLiteral("/forgot-password"), identifier_->lineEdit()->text().trimmed());
    fireAndForget(std::move(pushing), kLoginPageTag, QStringLiteral("navigation to /forgot-password"));
}

} // namespace orvik
