#include "presentation/shared/theme/modal_layer.h"

#include "core/async/stream.h"
#include "presentation/shared/theme/glass_surface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvik {

namespace {

const char *const kLayerName = "modalLayer";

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
    panel->setParent(this);
    entries_.push_back(Entry{panel, placement, std::move(onClosed), QApplication::focusWidget()});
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
        } else {
            e.panel->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        }
    }
}

void ModalLayer::paintEvent(QPaintEvent *)
{
    // the barrier over the page
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void ModalLayer::mousePressEvent(QMouseEvent *event)
{
    // a tap outside the top panel dismisses it
    QWidget *panel = top();
    if (panel && !panel->geometry().contains(event->position().toPoint()))
        close(panel);
    event->accept();
}

void ModalLayer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && top()) {
        close(top());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<std::optional<QVariant>> showGlassModalSheet(QWidget *context, QWidget *content)
{
    Broadcaster<std::optional<QVariant>> closed;
    auto *sheet = new GlassSheetBody(content);
    ModalLayer &layer = ModalLayer::of(context);
    auto waiting = firstValue(closed.stream());
    layer.open(sheet, ModalLayer::Placement::bottom,
               [closed](const std::optional<QVariant> &result) mutable { closed.add(result); });
    co_return co_await std::move(waiting);
}

} // namespace orvik
