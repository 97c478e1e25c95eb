#include "presentation/shared/theme/modal_layer.h"

#include "core/async/stream.h"
#include "core/errors/app_exception.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/theme/glass_surface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvik {

namespace {

const char *const kLayerName = "modalLayer";
const QColor kDefaultBarrier(0, 0, 0, 138);

} // namespace

ModalLayer &ModalLayer::of(QWidget *context)
{
    QWidget *window = context->window();
    if (auto *layer = window->findChild<ModalLayer *>(QString::fromLatin1(kLayerName), Qt::FindDirectChildrenOnly))
        return *layer;
    return *new ModalLayer(window);
}

ModalLayer::ModalLayer(QWidget *window) : QWidget(window)
{
    setObjectName(QString::fromLatin1(kLayerName));
    setFocusPolicy(Qt::StrongFocus);
    hide();
    window->installEventFilter(this);
}

QWidget *ModalLayer::top() const
{
    return entries_.empty() ? nullptr : entries_.back().panel.data();
}

void ModalLayer::open(QWidget *panel, Placement placement, Closed onClosed)
{
    open(panel, placement, std::move(onClosed), kDefaultBarrier);
}

void ModalLayer::open(QWidget *panel, Placement placement, Closed onClosed, QColor barrier)
{
    panel->setParent(this);
    entries_.push_back(Entry{panel, placement, std::move(onClosed), QApplication::focusWidget(), barrier});
    setGeometry(parentWidget()->rect());
    show();
    raise();
    panel->show();
    panel->raise();
    relayout();
    panel->setFocus(Qt::OtherFocusReason);
    if (!panel->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void ModalLayer::close(QWidget *panel, const std::optional<QVariant> &result)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [panel](const Entry &e) { return e.panel == panel; });
    if (it == entries_.end())
        return;
    // whatever was opened above it goes first, dismissed
    std::vector<Entry> closing(it, entries_.end());
    entries_.erase(it, entries_.end());
    for (auto e = closing.rbegin(); e != closing.rend(); ++e) {
        const bool isTarget = e->panel == panel;
        if (e->panel)
            e->panel->deleteLater();
        if (e->panel)
            e->panel->hide();
        if (e->onClosed)
            e->onClosed(isTarget ? result : std::nullopt);
        if (e->focusBefore)
            e->focusBefore->setFocus(Qt::OtherFocusReason);
    }
    if (entries_.empty())
        hide();
    update();
}

bool ModalLayer::event(QEvent *event)
{
    // a panel whose size hint changed (a list that grew) is placed again
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

bool ModalLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalLayer::relayout()
{
    for (const Entry &e : entries_) {
        if (!e.panel)
            continue;
        QSize size = e.panel->sizeHint().expandedTo(e.panel->minimumSize()).boundedTo(this->size());
        if (e.placement == Placement::bottom) {
            size.setWidth(width());
            if (e.panel->hasHeightForWidth())
                size.setHeight(std::min(height(), e.panel->heightForWidth(width())));
            e.panel->setGeometry(QRect(QPoint(0, height() - size.height()), size));
        } else if (e.placement == Placement::top) {
            const int sides = 24;
            const int ends = 56;
            const int w = std::min(width() - 2 * sides, e.panel->maximumWidth());
            int h = e.panel->hasHeightForWidth() ? e.panel->heightForWidth(w) : e.panel->sizeHint().height();
            h = std::min({h, height() - 2 * ends, e.panel->maximumHeight()});
            e.panel->setGeometry(QRect((width() - w) / 2, ends, std::max(0, w), std::max(0, h)));
        } else {
            // wrapped lines make a panel taller than its size hint says
            size.setWidth(std::min(size.width(), e.panel->maximumWidth()));
            if (e.panel->hasHeightForWidth())
                size.setHeight(std::min(height(), std::max(size.height(), e.panel->heightForWidth(size.width()))));
            e.panel->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        }
    }
}

void ModalLayer::paintEvent(QPaintEvent *)
{
    // the barrier over the page
    QPainter p(this);
    p.fillRect(rect(), entries_.empty() ? kDefaultBarrier : entries_.back().barrier);
}

bool ModalLayer::dismissTop()
{
    QWidget *panel = top();
    if (!panel || panel->property(kHoldsDismissal).toBool())
        return false;
    close(panel);
    return true;
}

void ModalLayer::mousePressEvent(QMouseEvent *event)
{
    // a tap outside the top panel dismisses it, unless the panel keeps its barrier
    QWidget *panel = top();
    if (panel && !panel->property(kKeepOnBarrierTap).toBool() && !panel->geometry().contains(event->position().toPoint()))
        dismissTop();
    event->accept();
}

void ModalLayer::keyPressEvent(QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Back
        || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    if ((event->key() == Qt::Key_Escape || back) && top()) {
        // a panel that holds its dismissal swallows the key, so nothing under the layer acts on it either
        dismissTop();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

ModalPanel::ModalPanel(QWidget *parent) : QWidget(parent) { }

void ModalPanel::setHoldsDismissal(bool holds)
{
    setProperty(ModalLayer::kHoldsDismissal, holds);
}

bool ModalPanel::holdsDismissal() const
{
    return property(ModalLayer::kHoldsDismissal).toBool();
}

void ModalPanel::setClosesOnBarrierTap(bool closes)
{
    setProperty(ModalLayer::kKeepOnBarrierTap, !closes);
}

void ModalPanel::closeWith(const std::optional<QVariant> &answer)
{
    ModalLayer::of(this).close(this, answer);
}

QCoro::Task<std::optional<QVariant>> showModalPanel(QWidget *context, QWidget *panel, ModalLayer::Placement placement,
                                                    std::optional<QColor> barrier)
{
    Broadcaster<std::optional<QVariant>> closed;
    // the layer belongs to the window, outside the root view's catalogue: the panel keeps its page's, so that
    // what it asks for later (a counter, a check as the user types) finds it
    if (context) {
        try {
            AppLocalizations::install(panel, AppLocalizations::of(context));
        } catch (const StateError &) {
            // a context without a catalogue: the panel reads none either
        }
    }
    ModalLayer &layer = ModalLayer::of(context);
    auto waiting = firstValue(closed.stream());
    layer.open(
        panel, placement, [closed](const std::optional<QVariant> &result) mutable { closed.add(result); },
        barrier.value_or(kDefaultBarrier));
    co_return co_await std::move(waiting);
}

QCoro::Task<std::optional<QVariant>> showGlassModalSheet(QWidget *context, QWidget *content)
{
    auto shown = showModalPanel(context, new GlassSheetBody(content), ModalLayer::Placement::bottom);
    co_return co_await std::move(shown);
}

} // namespace orvik
