#include "presentation/features/auth/pages/email_confirmation_page.h"

#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

namespace {
const QString kEmailConfirmationPageTag = QStringLiteral("EmailConfirmationPage");
} // namespace

EmailConfirmationPage::EmailConfirmationPage(QString email, QWidget *parent)
    : AuthEntryPage(QStringLiteral("emailConfirmationPage"), parent), email_(std::move(email))
{
    frame()->setOnBack([this] { navigateFrom(this, QStringLiteral("/login"), kEmailConfirmationPageTag); });

    QVBoxLayout *top = frame()->content(false);
    QWidget *column = top->parentWidget();
    // on its own line in the brand colour
    address_ = centredLabel(column, QStringLiteral("emailAddress"));
    Theme::styleText(address_, &RudodazaText::bodyStrong, &RudodazaColors::brand);
    address_->setText(email_);
    top->addWidget(address_);

    QVBoxLayout *card = frame()->content(true);
    QWidget *cardWidget = card->parentWidget();
    heading_ = pageSubtitle(cardWidget);
    heading_->setObjectName(QStringLiteral("codeHeading"));
    card->addWidget(heading_);
    code_ = new QLineEdit(cardWidget);
    code_->setObjectName(QStringLiteral("codeField"));
    code_->setMaxLength(6);
    code_->setAlignment(Qt::AlignCenter);
    code_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    QFont codeFont = code_->font();
    codeFont.setPointSizeF(codeFont.pointSizeF() * 1.6);
    codeFont.setLetterSpacing(QFont::PercentageSpacing, 130);
    code_->setFont(codeFont);
    // a code typed with Persian digits is sent with Latin ones
    applyLatinDigits(code_);
    card->addWidget(code_);
    error_ = new FormErrorLine(cardWidget, QStringLiteral("codeError"), false, Qt::AlignCenter);
    card->addWidget(error_);
    verify_ = new PrimaryButton(cardWidget);
    verify_->setObjectName(QStringLiteral("verifyButton"));
    connect(verify_, &QPushButton::clicked, this, &EmailConfirmationPage::verify);
    card->addWidget(verify_);

    QVBoxLayout *below = frame()->content(false);
    auto *hintBox = new QFrame(column);
    hintBox->setObjectName(QStringLiteral("spamHintBox"));
    hintBox_ = hintBox;
    auto *hintRow = new QHBoxLayout(hintBox);
    hintRow->setContentsMargins(tokens::space::inset, tokens::space::md, tokens::space::inset, tokens::space::md);
    auto *hintIcon = new IconView(entryGlyph(EntryGlyph::info), tokens::size::iconSm, &RudodazaColors::inkFaint, hintBox);
    spamHint_ = new QLabel(hintBox);
    spamHint_->setObjectName(QStringLiteral("spamHint"));
    spamHint_->setTextFormat(Qt::PlainText);
    spamHint_->setWordWrap(true);
    hintRow->addWidget(hintIcon, 0, Qt::AlignTop);
    hintRow->addWidget(spamHint_, 1);
    below->addWidget(hintBox);

    resend_ = addLinkButton(below, column, QStringLiteral("resendButton"));
    connect(resend_, &QPushButton::clicked, this, &EmailConfirmationPage::resend);

    restyle();
    ready(verify_, error_, resend_);
}

void EmailConfirmationPage::restyle()
{
    const QPalette p = palette();
    hintBox_->setStyleSheet(QStringLiteral("#spamHintBox { background: %1; border-radius: %2px; }")
                                .arg(p.color(QPalette::AlternateBase).name())
                                .arg(tokens::radius::md));
    resend_->setIcon(pageIcon(PageGlyph::refresh, p.color(QPalette::Link), layoutDirection()));
}

EmailConfirmationPage::~EmailConfirmationPage() = default;

void EmailConfirmationPage::verify()
{
    if (bloc().stateAs<AuthLoading>())
        return;
    AuthVerifyEmailRequested request;
    request.email = email_;
    request.code = code_->text().trimmed();
    bloc().add(request);
}

void EmailConfirmationPage::resend()
{
    if (bloc().stateAs<AuthLoading>())
        return;
    AuthResendCodeRequested request;
    request.email = email_;
    bloc().add(request);
}

void EmailConfirmationPage::retranslate()
{
    const auto texts = AppLocalizations::of(this);
    frame()->setTitle(texts->emailConfirmTitle());
    frame()->setSubtitle(texts->emailConfirmSubtitle());
    heading_->setText(texts->emailConfirmHeading());
    code_->setPlaceholderText(texts->emailConfirmCodeHint());
    verify_->setText(texts->emailConfirmVerify());
    spamHint_->setText(texts->emailConfirmSpamHint());
    resend_->setText(texts->emailConfirmResend());
}

void EmailConfirmationPage::react(const auth::AuthState &state)
{
    if (state.is<AuthAuthenticated>())
        navigateFrom(this, QStringLiteral("/home"), kEmailConfirmationPageTag);
    else if (state.is<AuthResendCodeSuccess>()) {
        NoticeOptions onBrand;
        onBrand.backgroundColor = Theme::mc(this).brand;
        showAppNotice(this, AppLocalizations::of(this)->emailConfirmResent(), onBrand);
    }
}

} // namespace orvik
