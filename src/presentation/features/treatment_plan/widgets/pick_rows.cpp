#include "presentation/features/treatment_plan/widgets/pick_rows.h"

#include "core/theme/theme_tokens.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace orvik {

QVariant PickRowsModel::data(const QModelIndex &index, int role) const
{
    const PickRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole: return row->title;
    case Qt::AccessibleTextRole:
        return row->subtitle.isEmpty() ? row->title : row->title + QStringLiteral(", ") + row->subtitle;
    case PickRowRole::code: return row->code;
    case PickRowRole::kind: return static_cast<int>(row->kind);
    default: return {};
    }
}

Qt::ItemFlags PickRowsModel::flags(const QModelIndex &index) const
{
    const PickRow *row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    if (row->kind == PickRowKind::choice || row->kind == PickRowKind::action)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

QList<int> PickRowsModel::changedRoles(const PickRow &before, const PickRow &after) const
{
    if (before == after)
        return {};
    return {Qt::DisplayRole, Qt::AccessibleTextRole, PickRowRole::code, PickRowRole::kind};
}

QColor pickInk(const QWidget *view, PickInk ink)
{
    const RudodazaColors &c = Theme::mc(view);
    switch (ink) {
    case PickInk::warning: return c.attentionInk;
    case PickInk::danger: return c.danger;
    case PickInk::brand: return c.brand;
    case PickInk::muted: break;
    }
    return c.inkMuted;
}

namespace {

const QWidget *pickViewOf(const QStyleOptionViewItem &option)
{
    return option.widget;
}

const PickRow *pickRowOf(const QModelIndex &index)
{
    const auto *model = dynamic_cast<const PickRowsModel *>(index.model());
    return model ? model->rowAt(index) : nullptr;
}

// One line of text in its own direction, aligned to the page's start (or centred).
void paintPickLine(QPainter &p, const QRect &box, const QString &text, const QFont &font, Qt::LayoutDirection page,
               bool centred = false)
{
    const Qt::LayoutDirection own = ownTextDirection(text).value_or(page);
    paintDirectedLines(p, box, directedLines(text, font, own, box.width(), 1), font, own, page == Qt::RightToLeft,
                       centred);
}

} // namespace

void PickRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const PickRow *row = pickRowOf(index);
    if (!row)
        return;
    const QWidget *view = pickViewOf(option);
    const RudodazaColors &colours = Theme::mc(view);
    const RudodazaText &type = Theme::mt(view);
    const Qt::LayoutDirection page = option.direction;
    const QRect rect = option.rect;
    painter->save();
    if (row->kind == PickRowKind::divider) {
        painter->fillRect(QRect(rect.left(), rect.center().y(), rect.width(), tokens::size::hairline), colours.divider);
        painter->restore();
        return;
    }
    const QRect content = rect.adjusted(tokens::space::lg, 0, -tokens::space::lg, 0);
    if (row->kind == PickRowKind::header) {
        const QFont font = Theme::font(view, type.labelStrong, row->title);
        painter->setPen(colours.brand);
        paintPickLine(*painter, content.adjusted(0, tokens::space::md, 0, 0), row->title, font, page);
        painter->restore();
        return;
    }
    if (row->kind == PickRowKind::message) {
        const QFont font = Theme::font(view, type.body, row->title);
        painter->setPen(colours.inkMuted);
        const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(font).lineSpacing()));
        paintPickLine(*painter, QRect(content.left(), rect.center().y() - lineHeight / 2, content.width(), lineHeight),
                  row->title, font, page, true);
        painter->restore();
        return;
    }
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool focused = (option.state & QStyle::State_HasFocus) && view && view->hasFocus();
    if (hovered || focused || (option.state & QStyle::State_Selected)) {
        QColor veil = colours.ink;
        veil.setAlphaF(0.05f);
        painter->fillRect(rect, veil);
    }
    const bool rtl = page == Qt::RightToLeft;
    auto mirrored = [&](const QRect &r) { return rtl ? QStyle::visualRect(Qt::RightToLeft, rect, r) : r; };
    int start = content.left();
    const int icon = tokens::size::iconMd;
    const QColor ink = row->kind == PickRowKind::action ? colours.brand : colours.ink;
    if (!row->icon.isEmpty()) {
        const MaterialIcon glyph{row->icon, AppFonts::IconStyle::outlined, false};
        const QRect box = mirrored(QRect(start, rect.center().y() - icon / 2, icon, icon));
        glyph.icon(row->kind == PickRowKind::action ? colours.brand : pickInk(view, row->iconInk), icon)
            .paint(painter, box);
        start += icon + tokens::space::md;
    }
    int end = content.right() + 1;
    const int badge = tokens::size::iconLg;
    if (!row->badge.isEmpty()) {
        const QRect box = mirrored(QRect(end - badge, rect.center().y() - badge / 2, badge, badge));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colours.brand);
        painter->drawEllipse(box);
        painter->setPen(colours.onBrand);
        painter->setFont(Theme::font(view, type.labelStrong, row->badge));
        painter->drawText(box, Qt::AlignCenter, row->badge);
        end -= badge + tokens::space::md;
    } else if (!row->trailingIcon.isEmpty()) {
        const MaterialIcon glyph{row->trailingIcon, AppFonts::IconStyle::outlined, false};
        glyph.icon(colours.brand, icon).paint(painter, mirrored(QRect(end - icon, rect.center().y() - icon / 2, icon, icon)));
        end -= icon + tokens::space::md;
    }
    const QFont titleFont = Theme::font(view, type.body, row->title);
    const QFont subFont = Theme::font(view, type.meta, row->subtitle);
    const int titleHeight = static_cast<int>(std::ceil(QFontMetricsF(titleFont).lineSpacing()));
    const int subHeight = row->subtitle.isEmpty() ? 0 : static_cast<int>(std::ceil(QFontMetricsF(subFont).lineSpacing()));
    const int top = rect.center().y() - (titleHeight + subHeight) / 2;
    const QRect titleBox = mirrored(QRect(start, top, std::max(0, end - start), titleHeight));
    painter->setPen(ink);
    paintPickLine(*painter, titleBox, row->title, titleFont, page);
    if (subHeight > 0) {
        painter->setPen(pickInk(view, row->subtitleInk));
        paintPickLine(*painter, mirrored(QRect(start, top + titleHeight, std::max(0, end - start), subHeight)),
                  row->subtitle, subFont, page);
    }
    painter->restore();
}

QSize PickRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const PickRow *row = pickRowOf(index);
    const int width = option.rect.width();
    if (!row)
        return QSize(width, 0);
    switch (row->kind) {
    case PickRowKind::divider: return QSize(width, tokens::space::lg);
    case PickRowKind::header: return QSize(width, tokens::space::md + tokens::size::lineBody + tokens::space::xxs);
    case PickRowKind::message: return QSize(width, tokens::size::rowHeightTall);
    case PickRowKind::action: return QSize(width, tokens::size::rowHeight);
    case PickRowKind::choice: break;
    }
    return QSize(width, row->subtitle.isEmpty() ? tokens::size::rowHeight : tokens::size::rowHeightTall);
}

QToolButton *pickIconButton(const QString &glyph, InkRole ink, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
    button->setMinimumSize(tokens::size::touchTarget, tokens::size::touchTarget);
    QPointer<QToolButton> guarded(button);
    Theme::follow(button, [guarded, glyph, ink] {
        if (guarded)
            guarded->setIcon(MaterialIcon{glyph, AppFonts::IconStyle::outlined, false}.icon(
                Theme::mc(guarded).*ink, tokens::size::iconMd));
    });
    return button;
}

QListView *pickRowsView(PickRowsModel *model, QWidget *parent)
{
    auto *view = new QListView(parent);
    view->setModel(model);
    view->setItemDelegate(new PickRowDelegate(view));
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAutoFillBackground(false);
    view->setAttribute(Qt::WA_TranslucentBackground);
    return view;
}

} // namespace orvik
