#include "presentation/shared/theme/adaptive_layouts.h"

#include "presentation/shared/theme/theme.h"

#include <QFrame>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

WindowSizeClass windowSizeClassOf(const QWidget *widget)
{
    return windowSizeClassFor(widget ? widget->window()->width() : 0);
}

int systemBottomInset(const QWidget *)
{
    return 0;
}

// --- base ---

AdaptiveLayoutBase::~AdaptiveLayoutBase()
{
    for (QLayoutItem *item : items_)
        delete item;
}

void AdaptiveLayoutBase::addItem(QLayoutItem *item)
{
    items_.push_back(item);
}

QLayoutItem *AdaptiveLayoutBase::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem *AdaptiveLayoutBase::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

QSize AdaptiveLayoutBase::sizeHint() const
{
    QSize hint(0, 0);
    for (QLayoutItem *item : items_)
        if (!item->isEmpty())
            hint = hint.expandedTo(item->sizeHint());
    return hint;
}

QSize AdaptiveLayoutBase::minimumSize() const
{
    QSize min(0, 0);
    for (QLayoutItem *item : items_)
        if (!item->isEmpty())
            min = min.expandedTo(item->minimumSize());
    return min;
}

void AdaptiveLayoutBase::place(QLayoutItem *item, const QRect &r, const QRect &logical) const
{
    const QWidget *parent = parentWidget();
    const Qt::LayoutDirection direction = parent ? parent->layoutDirection() : Qt::LeftToRight;
    item->setGeometry(QStyle::visualRect(direction, r, logical));
}

int AdaptiveLayoutBase::heightOf(QLayoutItem *item, int width)
{
    if (item->hasHeightForWidth())
        return item->heightForWidth(width);
    return std::max(item->sizeHint().height(), item->minimumSize().height());
}

namespace {

void showIf(QWidget *w, bool shown)
{
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

} // namespace

// --- ListDetailLayout ---

ListDetailLayout::ListDetailLayout(QWidget *parent, QWidget *listPane, QWidget *placeholder)
    : AdaptiveLayoutBase(parent), list_(listPane), placeholder_(placeholder), divider_(new QFrame(parent))
{
    setContentsMargins(0, 0, 0, 0);
    divider_->setObjectName(QStringLiteral("listDetailDivider"));
    divider_->setFrameShape(QFrame::NoFrame);
    divider_->setAutoFillBackground(true);
    QPalette p = divider_->palette();
    p.setColor(QPalette::Window, Theme::mc(parent).divider);
    divider_->setPalette(p);
    addWidget(list_);
    addWidget(divider_);
    if (placeholder_)
        addWidget(placeholder_);
}

void ListDetailLayout::setDetail(QWidget *detail)
{
    if (detail_ == detail)
        return;
    if (detail_)
        removeWidget(detail_);
    detail_ = detail;
    if (detail_)
        addWidget(detail_);
    invalidate();
}

void ListDetailLayout::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    const bool two = showsTwoPanes(r.width());
    QWidget *right = detail_ ? detail_ : placeholder_;
    showIf(divider_, two);
    showIf(right, two);
    if (detail_ && placeholder_)
        showIf(placeholder_, false);
    if (!two) {
        list_->setGeometry(r);
        return;
    }
    const int listWidth = std::min(kListWidth, r.width());
    place(itemAt(indexOf(list_)), r, QRect(r.x(), r.y(), listWidth, r.height()));
    place(itemAt(indexOf(divider_)), r, QRect(r.x() + listWidth, r.y(), 1, r.height()));
    if (right)
        place(itemAt(indexOf(right)), r,
              QRect(r.x() + listWidth + 1, r.y(), std::max(0, r.width() - listWidth - 1), r.height()));
}

// --- SupportingPaneLayout ---

SupportingPaneLayout::SupportingPaneLayout(QWidget *parent, QWidget *content, QWidget *pane, bool paneFirst, int spacing)
    : AdaptiveLayoutBase(parent), content_(content), pane_(pane), paneFirst_(paneFirst), spacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
    addWidget(content_);
    addWidget(pane_);
}

void SupportingPaneLayout::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    QLayoutItem *content = itemAt(indexOf(content_));
    QLayoutItem *pane = itemAt(indexOf(pane_));
    if (!showsTwoPanes(r.width())) {
        const int paneHeight = std::min(heightOf(pane, r.width()), r.height());
        const int rest = std::max(0, r.height() - paneHeight - spacing_);
        if (paneFirst_) {
            pane->setGeometry(QRect(r.x(), r.y(), r.width(), paneHeight));
            content->setGeometry(QRect(r.x(), r.y() + paneHeight + spacing_, r.width(), rest));
        } else {
            content->setGeometry(QRect(r.x(), r.y(), r.width(), rest));
            pane->setGeometry(QRect(r.x(), r.y() + rest + spacing_, r.width(), paneHeight));
        }
        return;
    }
    const int paneWidth = std::min(kPaneWidth, r.width());
    const int rest = std::max(0, r.width() - paneWidth - spacing_);
    if (paneFirst_) {
        place(pane, r, QRect(r.x(), r.y(), paneWidth, r.height()));
        place(content, r, QRect(r.x() + paneWidth + spacing_, r.y(), rest, r.height()));
    } else {
        place(content, r, QRect(r.x(), r.y(), rest, r.height()));
        place(pane, r, QRect(r.x() + rest + spacing_, r.y(), paneWidth, r.height()));
    }
}

// --- ResponsiveGrid ---

ResponsiveGrid::ResponsiveGrid(QWidget *parent, Options options) : AdaptiveLayoutBase(parent), options_(options)
{
    setContentsMargins(0, 0, 0, 0);
}

int ResponsiveGrid::columns(int width) const
{
    return columnsFor(width, options_.minTileWidth, options_.maxColumns);
}

int ResponsiveGrid::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ResponsiveGrid::minimumSize() const
{
    int width = 0;
    for (QLayoutItem *item : items_)
        width = std::max(width, item->minimumSize().width());
    return QSize(width, 0);
}

void ResponsiveGrid::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    arrange(r, true);
}

int ResponsiveGrid::arrange(const QRect &r, bool apply) const
{
    std::vector<QLayoutItem *> shown;
    for (QLayoutItem *item : items_)
        if (!item->isEmpty())
            shown.push_back(item);
    if (shown.empty())
        return 0;
    const int cols = columns(r.width());
    const int cellWidth = cols > 1 ? (r.width() - options_.spacing * (cols - 1)) / cols : r.width();
    int y = r.y();
    for (size_t start = 0; start < shown.size(); start += static_cast<size_t>(cols)) {
        if (start > 0)
            y += options_.runSpacing;
        const size_t end = std::min(shown.size(), start + static_cast<size_t>(cols));
        int rowHeight = 0;
        for (size_t i = start; i < end; ++i)
            rowHeight = std::max(rowHeight, heightOf(shown[i], cellWidth));
        if (apply) {
            for (size_t i = start; i < end; ++i) {
                const int column = static_cast<int>(i - start);
                const int x = r.x() + column * (cellWidth + options_.spacing);
                // cells sit at the top of their row
                place(shown[i], r, QRect(x, y, cellWidth, heightOf(shown[i], cellWidth)));
            }
        }
        y += rowHeight;
    }
    return y - r.y();
}

AdaptiveFieldGrid::AdaptiveFieldGrid(QWidget *parent, double minFieldWidth, int spacing, int runSpacing)
    : ResponsiveGrid(parent, Options{minFieldWidth, 2, spacing, runSpacing})
{
}

// --- AdaptiveContainer ---

AdaptiveContainer::AdaptiveContainer(QWidget *parent, QWidget *child, int maxWidth, QMargins insets,
                                     Qt::Alignment alignment)
    : AdaptiveLayoutBase(parent), maxWidth_(maxWidth), insets_(insets), alignment_(alignment)
{
    setContentsMargins(0, 0, 0, 0);
    addWidget(child);
}

bool AdaptiveContainer::hasHeightForWidth() const
{
    return !items_.empty() && items_.front()->hasHeightForWidth();
}

int AdaptiveContainer::heightForWidth(int width) const
{
    const int inner = std::min(maxWidth_, width - insets_.left() - insets_.right());
    return heightOf(items_.front(), inner) + insets_.top() + insets_.bottom();
}

void AdaptiveContainer::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    if (items_.empty())
        return;
    const int width = std::min(maxWidth_, r.width() - insets_.left() - insets_.right());
    const int boxWidth = width + insets_.left() + insets_.right();
    int x = r.x();
    if (alignment_ & Qt::AlignHCenter)
        x = r.x() + (r.width() - boxWidth) / 2;
    else if (alignment_ & Qt::AlignRight)
        x = r.right() + 1 - boxWidth;
    // the height is not limited: the child takes the space's height
    const QRect box(x + insets_.left(), r.y() + insets_.top(), std::max(0, width),
                    std::max(0, r.height() - insets_.top() - insets_.bottom()));
    place(items_.front(), r, box);
}

// --- BottomSafeBar ---

BottomSafeBar::BottomSafeBar(QWidget *child, QWidget *parent, std::optional<QColor> color)
    : QWidget(parent), color_(color)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

void BottomSafeBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layout()->setContentsMargins(0, 0, 0, systemBottomInset(this));
}

void BottomSafeBar::paintEvent(QPaintEvent *)
{
    if (!color_)
        return;
    QPainter p(this);
    p.fillRect(rect(), *color_);
}

} // namespace orvik
