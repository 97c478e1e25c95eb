#include "presentation/features/auth/pages/login_page.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/theme_tokens.h"
#include "data/device/device_removal.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/widgets/sign_in_frame.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("LoginPage");

// The first failed check of the identifier, or nothing.
QString identifierProblem(const QString &typed, const AppLocalizations &texts)
{
    const QString identifier = typed.trimmed();
    if (identifier.isEmpty())
        return texts.signInIdentifierRequired();
    if (identifier.contains(QLatin1Char('@')) && !identifier.contains(QLatin1Char('.')))
        return texts.signInEmailInvalid();
    return {};
}

} // namespace

LoginPage::LoginPage(QWidget *parent) : AuthEntryPage(QStringLiteral("loginPage"), false, parent, Heading::frameOnly)
{
    QVBoxLayout *card = frame()->content(true);
    QWidget *cardWidget = card->parentWidget();

    notice_ = new QWidget(cardWidget);
    notice_->setObjectName(QStringLiteral("deviceRemovedNotice"));
    auto *noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(0, 0, 0, tokens::space::xs);
    noticeIcon_ = new QLabel(notice_);
    noticeIcon_->setAlignment(Qt::AlignTop);
    noticeText_ = wrappedLabel(notice_, QStringLiteral("deviceRemovedText"));
    noticeRow->addWidget(noticeIcon_);
    noticeRow->addWidget(noticeText_, 1);
    card->addWidget(notice_);

    const QColor muted = palette().color(QPalette::PlaceholderText);
    identifier_ = FormField::add(card, cardWidget, QStringLiteral("identifier"), entryIcon(EntryGlyph::person, muted));
    identifier_.edit->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    password_ = FormField::add(card, cardWidget, QStringLiteral("password"), entryIcon(EntryGlyph::lock, muted));
    password_.edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    passwordVisibility_ = new PasswordVisibility({password_.edit});
    connect(password_.edit, &QLineEdit::returnPressed, this, &LoginPage::submit);

    forgot_ = addLinkButton(card, cardWidget, QStringLiteral("forgotPassword"), Qt::AlignTrailing);
    connect(forgot_, &QPushButton::clicked, this, &LoginPage::openForgotPassword);

    errorLine_ = new FormErrorLine(cardWidget, QStringLiteral("signInError"), true, Qt::AlignLeading | Qt::AlignVCenter);
    card->addWidget(errorLine_);

    signIn_ = new BusyButton(cardWidget);
    signIn_->setObjectName(QStringLiteral("signInButton"));
    connect(signIn_, &QPushButton::clicked, this, &LoginPage::submit);
    card->addWidget(signIn_);

    noticeIcon_->setPixmap(entryIcon(EntryGlyph::info, palette().color(QPalette::Highlight))
                               .pixmap(tokens::size::iconSm, tokens::size::iconSm));
    refreshNotice();
    ready(signIn_, errorLine_, forgot_);
}

LoginPage::~LoginPage() = default;

void LoginPage::submit()
{
    const auto texts = AppLocalizations::of(this);
    const QString identifierIssue = identifierProblem(identifier_.edit->text(), *texts);
    const QString passwordIssue = password_.edit->text().isEmpty() ? texts->signInPasswordRequired() : QString();
    identifier_.setError(identifierIssue);
    password_.setError(passwordIssue);
    if (!identifierIssue.isEmpty() || !passwordIssue.isEmpty())
        return;
    if (bloc().stateAs<AuthLoading>())
        return;
    AuthLoginRequested request;
    request.identifier = identifier_.edit->text().trimmed();
    request.password = password_.edit->text(); // spaces are part of a password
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
    frame()->setSubtitle(texts->signInSubtitle());
    frame()->setFooter(texts->signInFooter());
    noticeText_->setText(texts->signInDeviceRemovedNotice());
    identifier_.label->setText(texts->signInIdentifierLabel());
    identifier_.edit->setPlaceholderText(texts->signInIdentifierHint());
    password_.label->setText(texts->signInPasswordLabel());
    password_.edit->setPlaceholderText(texts->signInPasswordHint());
    forgot_->setText(texts->signInForgotPassword());
    signIn_->setText(texts->signInButton());
}

void LoginPage::react(const AuthStatePtr &state)
{
    if (dynamic_cast<const AuthMustChangePassword *>(state.get()))
        navigateFrom(this, QStringLiteral("/change-password"), kTag);
    else if (dynamic_cast<const AuthAuthenticated *>(state.get()))
        navigateFrom(this, QStringLiteral("/home"), kTag);
    else if (const auto *signedUp = dynamic_cast<const AuthSignUpSuccess *>(state.get()))
        navigateFrom(this, QStringLiteral("/email-confirmation"), kTag, signedUp->email);
}

void LoginPage::refreshNotice()
{
    const bool shown = sl().isRegistered<PreferencesStore>() && DeviceRemovalNotice::shown(*sl().get<PreferencesStore>());
    notice_->setVisible(shown);
}

void LoginPage::openForgotPassword()
{
    auto pushing =
        AppScope::of(this).router().push(QStringLiteral("/forgot-password"), identifier_.edit->text().trimmed());
    fireAndForget(std::move(pushing), kTag, QStringLiteral("navigation to /forgot-password"));
}

} // namespace orvik
