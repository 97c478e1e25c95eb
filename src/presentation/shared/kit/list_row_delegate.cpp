#include "presentation/shared/kit/list_row_delegate.h"

#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

// The menu glyph's button: the glyph with the padding a tool button gives it.
constexpr int kMenuButton = tokens::size::iconMd + 2 * tokens::space::xxs;

const QWidget *viewOf(const QStyleOptionViewItem &option)
{
    return option.widget;
}

int rowWidth(const QStyleOptionViewItem &option)
{
    if (option.rect.width() > 0)
        return option.rect.width();
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return 0;
}

Qt::LayoutDirection textDirectionOf(const QString &text, Qt::LayoutDirection page)
{
    return ownTextDirection(text).value_or(page);
}

} // namespace

ListRowDelegate::ListRowDelegate(Look look, QObject *parent) : QStyledItemDelegate(parent), look_(look) { }

ListRowDelegate::Parts ListRowDelegate::partsOf(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *view = viewOf(option);
    const bool menu = index.data(ListRowRole::hasMenu).toBool();
    const QString trailing = index.data(ListRowRole::trailing).toString();
    QRect row = option.rect;
    row.setWidth(rowWidth(option));
    const QRect content = row.adjusted(look_.insets.left(), look_.insets.top(),
                                       -(menu ? look_.endInsetWithMenu : look_.insets.right()),
                                       -look_.insets.bottom());
    int trailingWidth = 0;
    if (!trailing.isEmpty()) {
        const QFontMetricsF metrics(Theme::font(view, Theme::mt(view).*look_.trailing, trailing));
        trailingWidth = static_cast<int>(std::ceil(metrics.horizontalAdvance(trailing)));
    }
    const int menuWidth = menu ? kMenuButton : 0;
    const int endGroup = trailingWidth + (menu && trailingWidth > 0 ? tokens::space::xxs : 0) + menuWidth;
    const int gap = endGroup > 0 ? tokens::space::md : 0;
    // laid out left to right, then mirrored for a right-to-left page
    Parts parts;
    parts.title = QRect(content.left(), content.top(), std::max(0, content.width() - endGroup - gap), content.height());
    parts.trailing = QRect(content.right() + 1 - endGroup, content.top(), trailingWidth, content.height());
    if (menu)
        parts.menu = QRect(content.right() + 1 - menuWidth, content.center().y() - kMenuButton / 2 + 1, menuWidth,
                           kMenuButton);
    if (option.direction == Qt::RightToLeft) {
        parts.title = QStyle::visualRect(Qt::RightToLeft, row, parts.title);
        parts.trailing = QStyle::visualRect(Qt::RightToLeft, row, parts.trailing);
        if (menu)
            parts.menu = QStyle::visualRect(Qt::RightToLeft, row, parts.menu);
    }
    return parts;
}

QRect ListRowDelegate::menuRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return partsOf(option, index).menu;
}

void ListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *view = viewOf(option);
    const RudodazaColors &colours = Theme::mc(view);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool focused = (option.state & QStyle::State_HasFocus) && view && view->hasFocus();
    if (look_.tappable && (hovered || focused)) {
        QColor veil = colours.ink;
        veil.setAlphaF(0.05f);
        painter->fillRect(option.rect, veil);
    }
    const Parts parts = partsOf(option, index);
    const QString title = index.data(Qt::DisplayRole).toString();
    const Qt::LayoutDirection page = option.direction;
    const Qt::LayoutDirection own = textDirectionOf(title, page);
    const QFont titleFont = Theme::font(view, Theme::mt(view).*look_.title, title);
    painter->save();
    painter->setPen(colours.*look_.titleInk);
    paintDirectedLines(*painter, parts.title, directedLines(title, titleFont, own, parts.title.width(), look_.maxLines),
                       titleFont, own, page == Qt::RightToLeft);
    const QString trailing = index.data(ListRowRole::trailing).toString();
    if (!trailing.isEmpty()) {
        painter->setFont(Theme::font(view, Theme::mt(view).*look_.trailing, trailing));
        painter->setPen(index.data(ListRowRole::trailingMuted).toBool() ? colours.inkMuted : colours.ink);
        painter->setLayoutDirection(page);
        painter->drawText(parts.trailing, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, trailing);
    }
    if (!parts.menu.isEmpty()) {
        const MaterialIcon glyph{QStringLiteral("more_vert"), AppFonts::IconStyle::regular, false};
        const QRect box = QRect(QPoint(0, 0), QSize(tokens::size::iconMd, tokens::size::iconMd));
        glyph.icon(colours.inkMuted, tokens::size::iconMd)
            .paint(painter, box.translated(parts.menu.center() - box.center()));
    }
    painter->restore();
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *view = viewOf(option);
    QStyleOptionViewItem laid = option;
    laid.rect = QRect(0, 0, rowWidth(option), 0);
    if (const auto *widget = qobject_cast<const QWidget *>(view))
        laid.direction = widget->layoutDirection();
    const Parts parts = partsOf(laid, index);
    const QString title = index.data(Qt::DisplayRole).toString();
    const QFont titleFont = Theme::font(view, Theme::mt(view).*look_.title, title);
    const auto lines = directedLines(title, titleFont, textDirectionOf(title, laid.direction), parts.title.width(),
                                     look_.maxLines);
    const int text =
        static_cast<int>(std::ceil(std::max<qsizetype>(1, lines.size()) * QFontMetricsF(titleFont).lineSpacing()));
    const int height = look_.insets.top() + std::max(text, parts.menu.isEmpty() ? 0 : kMenuButton)
        + look_.insets.bottom();
    return QSize(laid.rect.width(), std::max(look_.minHeight, height));
}

bool ListRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
        || event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QRect glyph = menuRect(option, index);
        if (!glyph.isEmpty() && glyph.contains(mouse->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                emit menuRequested(index, glyph);
            // the press is the menu's, not the row's
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// --- FittedListView ---

FittedListView::FittedListView(QWidget *parent) : QListView(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setResizeMode(QListView::Adjust);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FittedListView::setModel(QAbstractItemModel *model)
{
    if (this->model())
        disconnect(this->model(), nullptr, this, nullptr);
    QListView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { contentChanged(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { contentChanged(); });
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] { contentChanged(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { contentChanged(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { contentChanged(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { contentChanged(); });
    contentChanged();
}

void FittedListView::contentChanged()
{
    heightAt_.clear();
    updateGeometry();
}

int FittedListView::heightForWidth(int width) const
{
    if (const auto known = heightAt_.constFind(width); known != heightAt_.constEnd())
        return *known;
    int height = 0;
    if (model() && itemDelegate()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = QRect(0, 0, width, 0);
        const int rows = model()->rowCount(rootIndex());
        for (int i = 0; i < rows; ++i)
            height += itemDelegate()->sizeHint(option, model()->index(i, 0, rootIndex())).height();
    }
    heightAt_.insert(width, height);
    return height;
}

QSize FittedListView::sizeHint() const
{
    const int width = std::max(this->width(), 1);
    return QSize(width, heightForWidth(width));
}

QSize FittedListView::minimumSizeHint() const
{
    return QSize(0, 0);
}

void FittedListView::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void FittedListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // the rows are laid out for the new width, all of them shown from the top
    verticalScrollBar()->setValue(0);
}

} // namespace orvik
