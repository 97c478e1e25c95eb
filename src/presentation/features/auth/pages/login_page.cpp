#include "presentation/features/auth/pages/login_page.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/prefs/preferences_store.h"
#include "data/device/device_removal.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/widgets/sign_in_frame.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("LoginPage");
const QColor kDanger(0xC6, 0x28, 0x28);

QLabel *textLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *fieldError(QWidget *parent, const char *name)
{
    QLabel *label = textLabel(parent, name);
    // a style sheet, so the application-wide palette of a restyle does not take the colour away
    label->setStyleSheet(QStringLiteral("color: %1;").arg(kDanger.name()));
    label->hide();
    return label;
}

QLabel *iconLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignTop);
    return label;
}

void showError(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// The first failed check of the identifier, or nothing.
QString identifierProblem(const QString &typed, const AuthMessages &texts)
{
    const QString identifier = typed.trimmed();
    if (identifier.isEmpty())
        return texts.signInIdentifierRequired();
    if (identifier.contains(QLatin1Char('@')) && !identifier.contains(QLatin1Char('.')))
        return texts.signInEmailInvalid();
    return {};
}

void go(QWidget *page, const QString &location, QVariant extra = {})
{
    auto navigating = AppScope::of(page).router().go(location, std::move(extra));
    fireAndForget(std::move(navigating), kTag, QStringLiteral("navigation to ") + location);
}

} // namespace

LoginPage::LoginPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame_ = new SignInFrame(this);
    outer->addWidget(frame_);
    QVBoxLayout *card = frame_->content(true);
    QWidget *cardWidget = card->parentWidget();

    notice_ = new QWidget(cardWidget);
    notice_->setObjectName(QStringLiteral("deviceRemovedNotice"));
    auto *noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(0, 0, 0, 8);
    noticeIcon_ = iconLabel(notice_);
    noticeText_ = textLabel(notice_, "deviceRemovedText");
    noticeRow->addWidget(noticeIcon_);
    noticeRow->addWidget(noticeText_, 1);
    card->addWidget(notice_);

    identifierLabel_ = textLabel(cardWidget, "identifierLabel");
    identifier_ = new QLineEdit(cardWidget);
    identifier_->setObjectName(QStringLiteral("identifierField"));
    identifier_->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    identifier_->addAction(entryIcon(EntryGlyph::person, palette().color(QPalette::PlaceholderText)),
                           QLineEdit::LeadingPosition);
    identifierError_ = fieldError(cardWidget, "identifierError");
    card->addWidget(identifierLabel_);
    card->addWidget(identifier_);
    card->addWidget(identifierError_);

    passwordLabel_ = textLabel(cardWidget, "passwordLabel");
    password_ = new QLineEdit(cardWidget);
    password_->setObjectName(QStringLiteral("passwordField"));
    password_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    password_->addAction(entryIcon(EntryGlyph::lock, palette().color(QPalette::PlaceholderText)),
                         QLineEdit::LeadingPosition);
    eye_ = password_->addAction(QIcon(), QLineEdit::TrailingPosition);
    eye_->setObjectName(QStringLiteral("passwordVisibility"));
    connect(eye_, &QAction::triggered, this, [this] { setPasswordHidden(!passwordHidden_); });
    connect(password_, &QLineEdit::returnPressed, this, &LoginPage::submit);
    passwordError_ = fieldError(cardWidget, "passwordError");
    card->addWidget(passwordLabel_);
    card->addWidget(password_);
    card->addWidget(passwordError_);

    forgot_ = new QPushButton(cardWidget);
    forgot_->setObjectName(QStringLiteral("forgotPassword"));
    forgot_->setFlat(true);
    forgot_->setCursor(Qt::PointingHandCursor);
    QPalette linkPalette = forgot_->palette();
    linkPalette.setColor(QPalette::ButtonText, palette().color(QPalette::Link));
    forgot_->setPalette(linkPalette);
    connect(forgot_, &QPushButton::clicked, this, &LoginPage::openForgotPassword);
    auto *forgotRow = new QHBoxLayout;
    forgotRow->addStretch();
    forgotRow->addWidget(forgot_);
    card->addLayout(forgotRow);

    errorLine_ = new QWidget(cardWidget);
    errorLine_->setObjectName(QStringLiteral("signInError"));
    auto *errorRow = new QHBoxLayout(errorLine_);
    errorRow->setContentsMargins(0, 0, 0, 0);
    auto *errorIcon = iconLabel(errorLine_);
    errorIcon->setPixmap(entryIcon(EntryGlyph::error, kDanger).pixmap(18, 18));
    errorText_ = fieldError(errorLine_, "signInErrorText");
    errorText_->show();
    errorRow->addWidget(errorIcon);
    errorRow->addWidget(errorText_, 1);
    errorLine_->hide();
    card->addWidget(errorLine_);

    signIn_ = new BusyButton(cardWidget);
    signIn_->setObjectName(QStringLiteral("signInButton"));
    connect(signIn_, &QPushButton::clicked, this, &LoginPage::submit);
    card->addWidget(signIn_);

    noticeIcon_->setPixmap(entryIcon(EntryGlyph::info, palette().color(QPalette::Highlight)).pixmap(18, 18));
    setPasswordHidden(true);
    retranslate();
    refreshNotice();
    // a page opened after a failed request shows that failure first
    draw(bloc().state());
}

LoginPage::~LoginPage() = default;

AuthBloc &LoginPage::bloc() const
{
    return AppScope::of(this).authBloc();
}

void LoginPage::submit()
{
    const auto texts = AppLocalizations::of(this);
    const QString identifierIssue = identifierProblem(identifier_->text(), *texts);
    const QString passwordIssue = password_->text().isEmpty() ? texts->signInPasswordRequired() : QString();
    showError(identifierError_, identifierIssue);
    showError(passwordError_, passwordIssue);
    if (!identifierIssue.isEmpty() || !passwordIssue.isEmpty())
        return;
    if (bloc().stateAs<AuthLoading>())
        return;
    AuthLoginRequested request;
    request.identifier = identifier_->text().trimmed();
    request.password = password_->text(); // spaces are part of a password
    bloc().add(request);
}

void LoginPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void LoginPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshNotice();
    draw(bloc().state());
    if (!states_.active())
        states_ = bloc().states().changes().listen([this](const AuthStatePtr &state) {
            draw(state);
            navigateOn(state);
        });
}

void LoginPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    states_.cancel();
}

void LoginPage::retranslate()
{
    const auto texts = AppLocalizations::of(this);
    frame_->setSubtitle(texts->signInSubtitle());
    frame_->setFooter(texts->signInFooter());
    noticeText_->setText(texts->signInDeviceRemovedNotice());
    identifierLabel_->setText(texts->signInIdentifierLabel());
    identifier_->setPlaceholderText(texts->signInIdentifierHint());
    passwordLabel_->setText(texts->signInPasswordLabel());
    password_->setPlaceholderText(texts->signInPasswordHint());
    forgot_->setText(texts->signInForgotPassword());
    signIn_->setText(texts->signInButton());
    draw(bloc().state());
}

void LoginPage::draw(const AuthStatePtr &state)
{
    const bool loading = dynamic_cast<const AuthLoading *>(state.get()) != nullptr;
    signIn_->setBusy(loading);
    forgot_->setEnabled(!loading);
    if (const auto *error = dynamic_cast<const AuthError *>(state.get())) {
        errorText_->setText(error->localized(*AppLocalizations::of(this)));
        errorLine_->show();
    } else {
        errorLine_->hide();
    }
}

void LoginPage::navigateOn(const AuthStatePtr &state)
{
    if (dynamic_cast<const AuthMustChangePassword *>(state.get()))
        go(this, QStringLiteral("/change-password"));
    else if (dynamic_cast<const AuthAuthenticated *>(state.get()))
        go(this, QStringLiteral("/home"));
    else if (const auto *signedUp = dynamic_cast<const AuthSignUpSuccess *>(state.get()))
        go(this, QStringLiteral("/email-confirmation"), signedUp->email);
}

void LoginPage::setPasswordHidden(bool hidden)
{
    passwordHidden_ = hidden;
    password_->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setIcon(entryIcon(hidden ? EntryGlyph::eyeCrossed : EntryGlyph::eye,
                            palette().color(QPalette::PlaceholderText)));
}

void LoginPage::refreshNotice()
{
    const bool shown = sl().isRegistered<PreferencesStore>()
        && DeviceRemovalNotice::shown(*sl().get<PreferencesStore>());
    notice_->setVisible(shown);
}

void LoginPage::openForgotPassword()
{
    auto pushing = AppScope::of(this).router().push(QStringLiteral("/forgot-password"), identifier_->text().trimmed());
    fireAndForget(std::move(pushing), kTag, QStringLiteral("navigation to /forgot-password"));
}

} // namespace orvik
