#include "presentation/features/auth/widgets/auth_form_parts.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

QLabel *wrappedLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *centredLabel(QWidget *parent, const QString &name)
{
    QLabel *label = wrappedLabel(parent, name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

MaterialIcon entryGlyph(EntryGlyph glyph)
{
    using S = AppFonts::IconStyle;
    switch (glyph) {
    case EntryGlyph::person: return MaterialIcon{QStringLiteral("person_outline")};
    case EntryGlyph::lock: return MaterialIcon{QStringLiteral("lock"), S::outlined};
    case EntryGlyph::eye: return MaterialIcon{QStringLiteral("visibility"), S::outlined};
    case EntryGlyph::eyeCrossed: return MaterialIcon{QStringLiteral("visibility_off"), S::outlined};
    case EntryGlyph::info: return MaterialIcon{QStringLiteral("info_outline")};
    case EntryGlyph::error: break;
    }
    return MaterialIcon{QStringLiteral("error_outline")};
}

QIcon entryIcon(EntryGlyph glyph, const QColor &colour, int size)
{
    return entryGlyph(glyph).icon(colour, size);
}

MaterialIcon pageGlyph(PageGlyph glyph)
{
    switch (glyph) {
    case PageGlyph::back: return MaterialIcon{QStringLiteral("arrow_back"), AppFonts::IconStyle::regular, true};
    case PageGlyph::key: return MaterialIcon{QStringLiteral("vpn_key"), AppFonts::IconStyle::outlined};
    case PageGlyph::refresh: return MaterialIcon{QStringLiteral("refresh")};
    case PageGlyph::language: return MaterialIcon{QStringLiteral("language")};
    case PageGlyph::hospital: return MaterialIcon{QStringLiteral("local_hospital"), AppFonts::IconStyle::outlined};
    case PageGlyph::qrCode: break;
    }
    return MaterialIcon{QStringLiteral("qr_code")};
}

QIcon pageIcon(PageGlyph glyph, const QColor &colour, Qt::LayoutDirection direction, int size)
{
    return pageGlyph(glyph).icon(colour, size, direction);
}

// --- fields ---

namespace {

QLabel *dangerLabel(QWidget *parent, const QString &name)
{
    QLabel *label = wrappedLabel(parent, name);
    Theme::styleText(label, &RudodazaText::meta, &RudodazaColors::danger);
    return label;
}

} // namespace

AppTextField *addFormField(QVBoxLayout *layout, QWidget *parent, const QString &name, const MaterialIcon &leading)
{
    AppTextField::Args args;
    args.name = name;
    args.prefixIcon = leading;
    auto *field = new AppTextField(args, parent);
    layout->addWidget(field);
    return field;
}

void enterMovesTo(AppTextField *from, AppTextField *to)
{
    QObject::connect(from, &AppTextField::submitted, to,
                     [to] { to->lineEdit()->setFocus(Qt::TabFocusReason); });
}

FormErrorLine::FormErrorLine(QWidget *parent, const QString &name, bool withIcon, Qt::Alignment alignment)
    : QWidget(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (withIcon) {
        row->addWidget(new IconView(entryGlyph(EntryGlyph::error), tokens::size::iconSm, &RudodazaColors::danger, this),
                       0, Qt::AlignTop);
    }
    text_ = dangerLabel(this, name + QStringLiteral("Text"));
    text_->setAlignment(alignment);
    row->addWidget(text_, 1);
    hide();
}

void FormErrorLine::setMessage(const QString &message)
{
    text_->setText(message);
    setVisible(!message.isEmpty());
}

QString FormErrorLine::message() const
{
    return isHidden() ? QString() : text_->text();
}

QToolButton *PasswordVisibility::passwordEye()
{
    auto *eye = new QToolButton;
    eye->setObjectName(QStringLiteral("passwordVisibility"));
    eye->setAutoRaise(true);
    eye->setCheckable(true);
    eye->setFocusPolicy(Qt::StrongFocus);
    eye->setCursor(Qt::PointingHandCursor);
    eye->setIconSize(QSize(tokens::size::iconSm, tokens::size::iconSm));
    return eye;
}

PasswordVisibility::PasswordVisibility(QToolButton *eye, QList<AppTextField *> fields)
    : QObject(eye), eye_(eye), fields_(std::move(fields))
{
    connect(eye_, &QToolButton::toggled, this, [this](bool shown) { setHidden(!shown); });
    setHidden(true);
}

void PasswordVisibility::setHidden(bool hidden)
{
    hidden_ = hidden;
    for (AppTextField *field : fields_)
        field->setObscured(hidden);
    const QSignalBlocker quiet(eye_);
    eye_->setChecked(!hidden);
    eye_->setIcon(entryIcon(hidden ? EntryGlyph::eyeCrossed : EntryGlyph::eye, Theme::mc(eye_).inkMuted));
    const auto texts = AppLocalizations::of(fields_.first());
    eye_->setAccessibleName(hidden ? texts->showPasswordLabel() : texts->hidePasswordLabel());
}

NewPasswordFields::NewPasswordFields(QVBoxLayout *layout, QWidget *parent, std::function<void()> onSubmit)
    : QObject(parent)
{
    const MaterialIcon lock = entryGlyph(EntryGlyph::lock);
    AppTextField::Args args;
    args.name = QStringLiteral("newPassword");
    args.prefixIcon = lock;
    args.obscureText = true;
    args.inputHints = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    QToolButton *eye = PasswordVisibility::passwordEye();
    args.suffix = eye;
    password_ = new AppTextField(args, parent);
    args.name = QStringLiteral("confirmPassword");
    args.suffix = nullptr;
    confirmation_ = new AppTextField(args, parent);
    layout->addWidget(password_);
    layout->addWidget(confirmation_);
    visibility_ = new PasswordVisibility(eye, {password_, confirmation_});
    // only the confirmation submits: Enter in the first field is not yet a finished form
    enterMovesTo(password_, confirmation_);
    connect(confirmation_, &AppTextField::submitted, this, [onSubmit] { onSubmit(); });
}

void NewPasswordFields::retranslate(const AppLocalizations &texts)
{
    password_->setLabel(texts.newPasswordLabel());
    password_->setHint(texts.newPasswordHint());
    confirmation_->setLabel(texts.confirmPasswordLabel());
    confirmation_->setHint(texts.confirmPasswordHint());
}

bool NewPasswordFields::check(const AppLocalizations &texts) const
{
    const QString typed = password_->text();
    // lengths in UTF-16 units, as the state holder counts them
    const QString passwordIssue = typed.isEmpty() ? texts.newPasswordRequired()
        : typed.size() < 8                        ? texts.newPasswordTooShort()
                                                  : QString();
    const QString confirmationIssue = confirmation_->text() != typed ? texts.passwordsDontMatch() : QString();
    password_->setError(passwordIssue);
    confirmation_->setError(confirmationIssue);
    return passwordIssue.isEmpty() && confirmationIssue.isEmpty();
}

QString NewPasswordFields::password() const
{
    return password_->text();
}

// --- title, back arrow ---

namespace {

QLabel *centred(QWidget *parent, const QString &name, TextStyle RudodazaText::*style, QColor RudodazaColors::*ink)
{
    QLabel *label = centredLabel(parent, name);
    Theme::styleText(label, style, ink);
    return label;
}

} // namespace

QPushButton *addLinkButton(QVBoxLayout *layout, QWidget *parent, const QString &name, Qt::Alignment alignment)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette link = button->palette();
    link.setColor(QPalette::ButtonText, parent->palette().color(QPalette::Link));
    button->setPalette(link);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    if (!(alignment & Qt::AlignTrailing))
        row->addStretch();
    layout->addLayout(row);
    return button;
}

QLabel *pageSubtitle(QWidget *parent)
{
    return centred(parent, QStringLiteral("pageSubtitle"), &RudodazaText::body, &RudodazaColors::inkSoft);
}

// --- the entry page ---

AuthEntryPage::AuthEntryPage(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    frame_ = new RudodazaAuthScaffold(this);
    outer->addWidget(frame_, 1);
}

AuthEntryPage::~AuthEntryPage() = default;

AuthBloc &AuthEntryPage::bloc() const
{
    return AppScope::of(this).authBloc();
}

void AuthEntryPage::ready(PrimaryButton *submit, FormErrorLine *failure, QWidget *link)
{
    submit_ = submit;
    failure_ = failure;
    link_ = link;
    retranslate();
    draw(bloc().state());
}

void AuthEntryPage::draw(const auth::AuthState &state)
{
    const bool loading = state.is<AuthLoading>();
    submit_->setBusy(loading);
    if (link_)
        link_->setEnabled(!loading);
    const auto *error = state.as<AuthError>();
    failure_->setMessage(error ? error->localized(*AppLocalizations::of(this)) : QString());
}

void AuthEntryPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && submit_) { // not before the page is built
        retranslate();
        draw(bloc().state());
    }
    if (event->type() == QEvent::PaletteChange && submit_)
        restyle();
}

void AuthEntryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // the page opens with its first field ready for typing
    const QList<AppTextField *> fields = findChildren<AppTextField *>();
    if (!fields.isEmpty() && !isAncestorOf(QApplication::focusWidget()))
        fields.first()->editor()->setFocus(Qt::OtherFocusReason);
    draw(bloc().state());
    if (!states_.active())
        states_ = bloc().states().changes().listen([this](const auth::AuthState &state) {
            draw(state);
            react(state);
        });
}

void AuthEntryPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    states_.cancel();
}

void navigateFrom(QWidget *page, const QString &location, const QString &tag, const QVariant &extra)
{
    auto navigating = AppScope::of(page).router().go(location, extra);
    fireAndForget(std::move(navigating), tag, QStringLiteral("navigation to ") + location);
}

} // namespace orvik
