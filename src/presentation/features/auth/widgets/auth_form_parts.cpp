#include "presentation/features/auth/widgets/auth_form_parts.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/widgets/sign_in_frame.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/theme/theme.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

QColor entryDangerColour()
{
    return Theme::mc(nullptr).danger;
}

QIcon pageIcon(PageGlyph glyph, const QColor &colour, bool mirrored, int size)
{
    QPixmap pixmap(size * 2, size * 2); // drawn at twice the size for sharp scaling
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = pixmap.width();
    if (mirrored) {
        p.translate(s, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(colour, s / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case PageGlyph::back:
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.45, s * 0.25));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.45, s * 0.75));
        break;
    case PageGlyph::key:
        p.drawEllipse(QPointF(s * 0.32, s * 0.5), s * 0.15, s * 0.15);
        p.drawLine(QPointF(s * 0.47, s * 0.5), QPointF(s * 0.85, s * 0.5));
        p.drawLine(QPointF(s * 0.72, s * 0.5), QPointF(s * 0.72, s * 0.65));
        p.drawLine(QPointF(s * 0.84, s * 0.5), QPointF(s * 0.84, s * 0.62));
        break;
    case PageGlyph::refresh: {
        const QRectF ring(s * 0.22, s * 0.22, s * 0.56, s * 0.56);
        p.drawArc(ring, 60 * 16, 280 * 16);
        // the arrow head at the arc's open end
        const QPointF tip(s * 0.64, s * 0.26);
        p.drawLine(tip, QPointF(s * 0.5, s * 0.2));
        p.drawLine(tip, QPointF(s * 0.66, s * 0.4));
        break;
    }
    case PageGlyph::language:
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.38, s * 0.38);
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.16, s * 0.38);
        p.drawLine(QPointF(s * 0.12, s / 2), QPointF(s * 0.88, s / 2));
        break;
    case PageGlyph::hospital:
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.16, s * 0.64, s * 0.7), s * 0.06, s * 0.06);
        p.drawLine(QPointF(s / 2, s * 0.32), QPointF(s / 2, s * 0.62));
        p.drawLine(QPointF(s * 0.35, s * 0.47), QPointF(s * 0.65, s * 0.47));
        break;
    case PageGlyph::qrCode: {
        const qreal box = s * 0.26;
        for (const QPointF &corner :
             {QPointF(s * 0.14, s * 0.14), QPointF(s * 0.6, s * 0.14), QPointF(s * 0.14, s * 0.6)})
            p.drawRect(QRectF(corner, QSizeF(box, box)));
        p.setBrush(colour);
        p.drawRect(QRectF(s * 0.62, s * 0.62, s * 0.1, s * 0.1));
        p.drawRect(QRectF(s * 0.78, s * 0.78, s * 0.06, s * 0.06));
        break;
    }
    }
    p.end();
    return QIcon(pixmap);
}

// --- fields ---

namespace {

QLabel *dangerLabel(QWidget *parent, const QString &name)
{
    QLabel *label = wrappedLabel(parent, name);
    // a style sheet, so the application-wide palette of a restyle does not take the colour away
    label->setStyleSheet(QStringLiteral("color: %1;").arg(entryDangerColour().name()));
    return label;
}

} // namespace

FormField FormField::add(QVBoxLayout *layout, QWidget *parent, const QString &name, const QIcon &leading)
{
    FormField f;
    f.label = wrappedLabel(parent, name + QStringLiteral("Label"));
    f.edit = new QLineEdit(parent);
    f.edit->setObjectName(name + QStringLiteral("Field"));
    f.edit->addAction(leading, QLineEdit::LeadingPosition);
    f.error = dangerLabel(parent, name + QStringLiteral("Error"));
    f.error->hide();
    layout->addWidget(f.label);
    layout->addWidget(f.edit);
    layout->addWidget(f.error);
    return f;
}

void FormField::setError(const QString &message) const
{
    error->setText(message);
    error->setVisible(!message.isEmpty());
}

FormErrorLine::FormErrorLine(QWidget *parent, const QString &name, bool withIcon, Qt::Alignment alignment)
    : QWidget(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (withIcon) {
        auto *icon = new QLabel(this);
        icon->setAlignment(Qt::AlignTop);
        icon->setPixmap(
            entryIcon(EntryGlyph::error, entryDangerColour()).pixmap(tokens::size::iconSm, tokens::size::iconSm));
        row->addWidget(icon);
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

PasswordVisibility::PasswordVisibility(QList<QLineEdit *> fields) : QObject(fields.first()), fields_(std::move(fields))
{
    // the action belongs to its field, where the field's tests look for it
    eye_ = fields_.first()->addAction(QIcon(), QLineEdit::TrailingPosition);
    eye_->setObjectName(QStringLiteral("passwordVisibility"));
    connect(eye_, &QAction::triggered, this, [this] { setHidden(!hidden_); });
    setHidden(true);
}

void PasswordVisibility::setHidden(bool hidden)
{
    hidden_ = hidden;
    for (QLineEdit *field : fields_)
        field->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setIcon(entryIcon(hidden ? EntryGlyph::eyeCrossed : EntryGlyph::eye,
                            fields_.first()->palette().color(QPalette::PlaceholderText)));
}

NewPasswordFields::NewPasswordFields(QVBoxLayout *layout, QWidget *parent, std::function<void()> onSubmit)
    : QObject(parent)
{
    const QColor muted = parent->palette().color(QPalette::PlaceholderText);
    password_ = FormField::add(layout, parent, QStringLiteral("newPassword"), entryIcon(EntryGlyph::lock, muted));
    confirmation_ = FormField::add(layout, parent, QStringLiteral("confirmPassword"), entryIcon(EntryGlyph::lock, muted));
    for (QLineEdit *edit : {password_.edit, confirmation_.edit})
        edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    visibility_ = new PasswordVisibility({password_.edit, confirmation_.edit});
    connect(confirmation_.edit, &QLineEdit::returnPressed, this, std::move(onSubmit));
}

void NewPasswordFields::retranslate(const AppLocalizations &texts)
{
    password_.label->setText(texts.newPasswordLabel());
    password_.edit->setPlaceholderText(texts.newPasswordHint());
    confirmation_.label->setText(texts.confirmPasswordLabel());
    confirmation_.edit->setPlaceholderText(texts.confirmPasswordHint());
}

bool NewPasswordFields::check(const AppLocalizations &texts) const
{
    const QString typed = password_.edit->text();
    // lengths in UTF-16 units, as the state holder counts them
    const QString passwordIssue = typed.isEmpty() ? texts.newPasswordRequired()
        : typed.size() < 8                        ? texts.newPasswordTooShort()
                                                  : QString();
    const QString confirmationIssue = confirmation_.edit->text() != typed ? texts.passwordsDontMatch() : QString();
    password_.setError(passwordIssue);
    confirmation_.setError(confirmationIssue);
    return passwordIssue.isEmpty() && confirmationIssue.isEmpty();
}

QString NewPasswordFields::password() const
{
    return password_.edit->text();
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

QLabel *pageTitle(QWidget *parent)
{
    return centred(parent, QStringLiteral("pageTitle"), &RudodazaText::title, &RudodazaColors::ink);
}
QLabel *pageSubtitle(QWidget *parent)
{
    return centred(parent, QStringLiteral("pageSubtitle"), &RudodazaText::body, &RudodazaColors::inkSoft);
}

BackArrowButton::BackArrowButton(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("backArrow"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
    redraw();
}

void BackArrowButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::PaletteChange)
        redraw();
}

void BackArrowButton::redraw()
{
    setIcon(pageIcon(PageGlyph::back, palette().color(QPalette::WindowText), layoutDirection() == Qt::RightToLeft, 22));
}

// --- the floating message ---

FloatingMessage::FloatingMessage(QWidget *host) : QLabel(host)
{
    setObjectName(QStringLiteral("floatingMessage"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    const QPalette p = host->palette();
    setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 12px 20px;")
                      .arg(p.color(QPalette::Highlight).name(), p.color(QPalette::HighlightedText).name()));
    host->installEventFilter(this);
}

FloatingMessage *FloatingMessage::post(QWidget *context, const QString &text)
{
    QWidget *host = context->window();
    for (FloatingMessage *shown : host->findChildren<FloatingMessage *>(QString(), Qt::FindDirectChildrenOnly)) {
        shown->hide(); // at once: the deletion waits for the event loop
        shown->deleteLater();
    }
    auto *bar = new FloatingMessage(host);
    bar->setText(text);
    bar->place();
    bar->QLabel::show();
    bar->raise();
    QTimer::singleShot(kShownMs, bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
    return bar;
}

bool FloatingMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void FloatingMessage::place()
{
    const QWidget *host = parentWidget();
    const int width = qMin(560, host->width() - 48);
    setFixedWidth(qMax(width, tokens::size::buttonMinWidth));
    const int height = heightForWidth(this->width());
    resize(this->width(), height > 0 ? height : sizeHint().height());
    move((host->width() - this->width()) / 2, host->height() - this->height() - 24);
}

// --- the entry page ---

AuthEntryPage::AuthEntryPage(const QString &name, bool backArrow, QWidget *parent, Heading heading) : QWidget(parent)
{
    setObjectName(name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (backArrow) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(tokens::space::md, tokens::space::md, tokens::space::md, 0);
        back_ = new BackArrowButton(this);
        row->addWidget(back_);
        row->addStretch();
        outer->addLayout(row);
    }
    frame_ = new SignInFrame(this);
    outer->addWidget(frame_, 1);
    if (heading == Heading::frameOnly)
        return;
    QVBoxLayout *top = frame_->content(false);
    QWidget *column = top->parentWidget();
    title_ = pageTitle(column);
    subtitle_ = pageSubtitle(column);
    top->addWidget(title_);
    top->addWidget(subtitle_);
}

AuthEntryPage::~AuthEntryPage() = default;

AuthBloc &AuthEntryPage::bloc() const
{
    return AppScope::of(this).authBloc();
}

void AuthEntryPage::ready(BusyButton *submit, FormErrorLine *failure, QWidget *link)
{
    submit_ = submit;
    failure_ = failure;
    link_ = link;
    retranslate();
    draw(bloc().state());
}

void AuthEntryPage::draw(const AuthStatePtr &state)
{
    const bool loading = dynamic_cast<const AuthLoading *>(state.get()) != nullptr;
    submit_->setBusy(loading);
    if (link_)
        link_->setEnabled(!loading);
    const auto *error = dynamic_cast<const AuthError *>(state.get());
    failure_->setMessage(error ? error->localized(*AppLocalizations::of(this)) : QString());
}

void AuthEntryPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && submit_) { // not before the page is built
        retranslate();
        draw(bloc().state());
    }
}

void AuthEntryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    draw(bloc().state());
    if (!states_.active())
        states_ = bloc().states().changes().listen([this](const AuthStatePtr &state) {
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
