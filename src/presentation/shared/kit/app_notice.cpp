#include "presentation/shared/kit/app_notice.h"

#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QAccessible>
#include <QDialog>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

namespace orvik {

namespace {

std::optional<bool> &accessibleOverride()
{
    static std::optional<bool> value;
    return value;
}

// The current notice: one on screen at a time, across windows.
QPointer<AppNotice> &currentNotice()
{
    static QPointer<AppNotice> notice;
    return notice;
}

// In a dialog or sheet of the modal layer, or in a dialog window.
bool inPopup(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (qobject_cast<const QDialog *>(w))
            return true;
        if (w->objectName() == QStringLiteral("modalLayer") && w->parentWidget())
            return true;
    }
    return false;
}

const QString kNoticeName = QStringLiteral("appNotice");

} // namespace

bool accessibleNavigation()
{
    if (accessibleOverride())
        return *accessibleOverride();
    return QAccessible::isActive();
}

void setAccessibleNavigationForTests(std::optional<bool> on)
{
    accessibleOverride() = on;
}

bool snackPersists(const QWidget *messenger, bool hasAction)
{
    return hasAction && messenger != nullptr && accessibleNavigation();
}

AppNotice *AppNotice::current(const QWidget *window)
{
    AppNotice *notice = currentNotice().data();
    return notice && window && notice->parentWidget() == window->window() ? notice : nullptr;
}

AppNotice::AppNotice(QWidget *window, Placement placement, const QString &message, const NoticeOptions &options,
                     bool persist)
    : QWidget(window), placement_(placement), background_(options.backgroundColor), persist_(persist)
{
    setObjectName(kNoticeName);
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    // start 16, top 14, end 8, bottom 14 (the shadow's room around it)
    row->setContentsMargins(16 + 2, 14 + 2, 8 + 2, 14 + 4);
    row->setSpacing(tokens::space::xs);
    text_ = new QLabel(message, this);
    text_->setObjectName(QStringLiteral("appNoticeText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const RudodazaColors &c = Theme::mc(window);
    const QColor ground = background();
    // the inverse surface's ink, or whichever of ink and canvas reads better on a chosen colour
    const QColor ink = contrastRatio(c.canvas, ground) >= contrastRatio(c.ink, ground) ? c.canvas : c.ink;
    text_->setFont(Theme::font(window, Theme::mt(window).body, message));
    text_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ink.name(QColor::HexArgb)));
    row->addWidget(text_, 1);
    if (options.action) {
        actionButton_ = new QPushButton(options.action->label, this);
        actionButton_->setObjectName(QStringLiteral("appNoticeAction"));
        actionButton_->setFlat(true);
        actionButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                                    " padding: 6px 10px; }")
                                         .arg(readableOn(c.brandBright, ground, 0, 3).name()));
        connect(actionButton_, &QPushButton::clicked, this, [this, run = options.action->onPressed] {
            if (closing_)
                return;
            if (run)
                run();
            close();
        });
        row->addWidget(actionButton_, 0, Qt::AlignVCenter);
    }
    setAccessibleName(message);
    setAccessibleDescription(message);

    auto *opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0);
    setGraphicsEffect(opacity);
    fade_ = new QPropertyAnimation(opacity, "opacity", this);
    fade_->setDuration(kFadeMs);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);

    if (!persist_) {
        timer_ = new QTimer(this);
        timer_->setSingleShot(true);
        timer_->setInterval(options.durationMs);
        connect(timer_, &QTimer::timeout, this, &AppNotice::close);
    }
    window->installEventFilter(this);
}

QString AppNotice::message() const
{
    return text_->text();
}

bool AppNotice::timed() const
{
    return timer_ && timer_->isActive();
}

QColor AppNotice::background() const
{
    if (background_)
        return *background_;
    return Theme::mc(parentWidget()).ink; // the inverse surface
}

void AppNotice::place()
{
    const QWidget *window = parentWidget();
    if (placement_ == Placement::top) {
        const int width = window->width() - 32;
        const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
        setGeometry(16, 16, width, height);
    } else {
        const int width = window->width();
        const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
        // the system's bottom inset is 0 on a desktop
        setGeometry(0, window->height() - height, width, height);
    }
    raise();
}

void AppNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool top = placement_ == Placement::top;
    const double radius = top ? 8 : 0;
    QRectF box = QRectF(rect()).adjusted(2, 2, -2, -4);
    if (!top)
        box = QRectF(rect()).adjusted(0, 4, 0, 0);
    // a soft shadow under the raised surface
    for (int i = 1; i <= 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 22 - i * 5));
        p.drawRoundedRect(box.adjusted(-i / 2.0, i / 2.0, i / 2.0, i), radius + i, radius + i);
    }
    p.setBrush(background());
    p.drawRoundedRect(box, radius, radius);
}

void AppNotice::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    close();
}

bool AppNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // something opened above it (a dialog of the modal layer) does not cover it
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, [this] { raise(); });
    return QWidget::eventFilter(watched, event);
}

void AppNotice::close()
{
    if (closing_)
        return;
    closing_ = true;
    if (timer_)
        timer_->stop();
    fade_->stop();
    fade_->setDirection(QAbstractAnimation::Backward);
    connect(fade_, &QPropertyAnimation::finished, this, &AppNotice::dismiss);
    fade_->start();
}

void AppNotice::dismiss()
{
    // a notice already replaced has left the screen
    if (currentNotice() == this)
        currentNotice().clear();
    hide();
    deleteLater();
}

void showAppNotice(QWidget *context, const QString &message, const NoticeOptions &options)
{
    const bool persist = options.persist || snackPersists(context, options.action.has_value());
    const bool overlay = inPopup(context);
    QWidget *window = context->window();
    // a dialog window's notice goes to the window it stands over, when it has one
    if (qobject_cast<QDialog *>(window) && window->parentWidget())
        window = window->parentWidget()->window();

    if (AppNotice *shown = currentNotice().data()) {
        // replaced at once, without fading
        currentNotice().clear();
        shown->hide();
        shown->deleteLater();
    }
    auto *notice = new AppNotice(window, overlay ? AppNotice::Placement::top : AppNotice::Placement::bottom, message,
                                 options, persist);
    currentNotice() = notice;
    notice->place();
    notice->show();
    notice->raise();
    notice->fade_->start();
    if (notice->timer_)
        notice->timer_->start();
    // the live region: assistive technology reads the message out
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleEvent named(notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void showAppError(QWidget *context, std::exception_ptr error)
{
    QString text;
    try {
        text = appErrorMessage(*AppLocalizations::of(context), error);
    } catch (...) {
        text = appErrorMessage(*lookupAppLocalizations(QLocale(QStringLiteral("en"))), error);
    }
    NoticeOptions options;
    options.backgroundColor = Theme::mc(context).danger;
    options.durationMs = 4000;
    showAppNotice(context, text, options);
}

} // namespace orvik
