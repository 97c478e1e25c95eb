#include "presentation/features/ledger/widgets/ledger_list_model.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/money.h"
#include "l10n/areas/ledger_texts.h"
#include "presentation/features/ledger/rules/ledger_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {
constexpr int kBadge = tokens::size::tile;
constexpr int kGlyph = tokens::size::mark;

bool sameEntry(const LedgerEntry &a, const LedgerEntry &b)
{
    return a.id == b.id && a.patientId == b.patientId && a.type == b.type && a.amount == b.amount
        && a.date == b.date && a.description == b.description && a.providerId == b.providerId;
}

const LedgerTexts &textsOf(const QWidget *view)
{
    static thread_local std::shared_ptr<const LedgerTexts> held;
    held = LedgerTexts::of(view);
    return *held;
}

// The tile's colour: muted when reversed, danger when the line raises the balance, else deep brand.
QColor tileColour(const RudodazaColors &colours, const LedgerRow &row)
{
    if (row.reversed)
        return colours.inkMuted;
    return ledgerRaisesBalance(row.entry) ? colours.danger : colours.brandDeep;
}
} // namespace

bool LedgerRow::operator==(const LedgerRow &other) const
{
    return reversed == other.reversed && sameEntry(entry, other.entry);
}

LedgerListModel::LedgerListModel(QObject *parent) : IdListModel<LedgerRow>(parent) { }

void LedgerListModel::setLines(const QList<LedgerRow> &rows, bool more)
{
    more_ = more;
    setRows(rows);
}

void LedgerListModel::setFormat(std::function<QString(double)> money, std::function<QString(const QDate &)> date)
{
    money_ = std::move(money);
    date_ = std::move(date);
    if (!rows().isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(rows().size()) - 1));
}

QList<int> LedgerListModel::changedRoles(const LedgerRow &before, const LedgerRow &after) const
{
    if (before == after)
        return {};
    return {Qt::DisplayRole, Qt::AccessibleTextRole, EntryRole};
}

QString LedgerListModel::subtitleOf(const LedgerTexts &texts, const LedgerRow &row) const
{
    const bool fa = texts.language() == MessageLanguage::fa;
    QStringList parts{date(row.entry.date.date())};
    if (!row.entry.description.trimmed().isEmpty())
        parts << ledgerRowKindLabel(texts, row.entry);
    if (row.reversed)
        parts << texts.ledgerReversed();
    return joinParts(parts, fa);
}

QVariant LedgerListModel::data(const QModelIndex &index, int role) const
{
    const LedgerRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case IdRole: return row->entry.id;
    case EntryRole: return QVariant::fromValue(static_cast<const void *>(row));
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const QWidget *view = qobject_cast<const QWidget *>(QObject::parent());
        const LedgerTexts &texts = textsOf(view);
        const QString amount = money(row->entry.amount == 0 ? 0.0 : std::fabs(row->entry.amount));
        if (role == Qt::DisplayRole)
            return ledgerEntryTitle(texts, row->entry);
        return joinParts({ledgerEntryTitle(texts, row->entry), subtitleOf(texts, *row), amount},
                         texts.language() == MessageLanguage::fa);
    }
    default: return {};
    }
}

bool LedgerListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && more_ && fetch_;
}

void LedgerListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        fetch_();
}

QSize LedgerTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QWidget *view = option.widget;
    const QFontMetrics title(Theme::font(view, Theme::mt(view).heading));
    const QFontMetrics meta(Theme::font(view, Theme::mt(view).meta));
    const int inner = std::max(kBadge, title.height() + tokens::space::micro + meta.height());
    // the card, then the spacing of 8 between rows
    return QSize(option.rect.width(), inner + 2 * tokens::space::lg + tokens::space::xs);
}

void LedgerTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = dynamic_cast<const LedgerListModel *>(index.model());
    const auto *row = model ? static_cast<const LedgerRow *>(index.data(LedgerListModel::EntryRole).value<const void *>())
                            : nullptr;
    if (!row)
        return;
    const QWidget *view = option.widget;
    const RudodazaColors &colours = Theme::mc(view);
    const RudodazaText &type = Theme::mt(view);
    const LedgerTexts &texts = textsOf(view);
    const bool rtl = option.direction == Qt::RightToLeft;
    const QColor colour = tileColour(colours, *row);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5 - tokens::space::xs);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool focused = (option.state & QStyle::State_HasFocus) && view && view->hasFocus();
    QPainterPath outline;
    outline.addRoundedRect(card, tokens::radius::xl, tokens::radius::xl);
    painter->fillPath(outline, hovered ? colours.hover : colours.surface);
    painter->setPen(QPen(focused ? colours.brand : colours.border, focused ? tokens::stroke::ring : tokens::size::hairline));
    painter->drawPath(outline);

    // laid out left to right, then mirrored for a right-to-left page
    const QRect inner = option.rect.adjusted(tokens::space::lg, tokens::space::lg, -tokens::space::lg,
                                             -tokens::space::lg - tokens::space::xs);
    auto placed = [&](const QRect &r) { return rtl ? QStyle::visualRect(Qt::RightToLeft, option.rect, r) : r; };

    const QRect badge = placed(QRect(inner.left(), inner.center().y() - kBadge / 2, kBadge, kBadge));
    QColor fill = colour;
    fill.setAlphaF(0.12f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawEllipse(badge);
    const MaterialIcon glyph{ledgerRaisesBalance(row->entry) ? QStringLiteral("add_circle")
                                                             : QStringLiteral("remove_circle")};
    const QRect glyphBox(0, 0, kGlyph, kGlyph);
    glyph.icon(colour, kGlyph).paint(painter, glyphBox.translated(badge.center() - glyphBox.center()));

    const QString amount =
        model->money(row->entry.amount == 0 ? 0.0 : std::fabs(row->entry.amount));
    QFont amountFont = Theme::font(view, type.figure, amount);
    amountFont.setStrikeOut(row->reversed);
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + tokens::space::xxs;
    const QRect amountBox = placed(QRect(inner.right() + 1 - amountWidth, inner.top(), amountWidth, inner.height()));
    painter->setFont(amountFont);
    painter->setPen(colour);
    // the currency word follows the amount in the reading direction
    painter->setLayoutDirection(option.direction);
    painter->drawText(amountBox, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, amount);

    const int textLeft = inner.left() + kBadge + tokens::space::md;
    const int textWidth = std::max(0, inner.right() + 1 - amountWidth - tokens::space::md - textLeft);
    const QString title = ledgerEntryTitle(texts, row->entry);
    const QString subtitle = model->subtitleOf(texts, *row);
    const QFont titleFont = Theme::font(view, type.heading, title);
    const QFont metaFont = Theme::font(view, type.meta, subtitle);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int metaHeight = QFontMetrics(metaFont).height();
    const int top = inner.center().y() - (titleHeight + tokens::space::micro + metaHeight) / 2;
    const QRect titleBox = placed(QRect(textLeft, top, textWidth, titleHeight));
    const QRect metaBox = placed(QRect(textLeft, top + titleHeight + tokens::space::micro, textWidth, metaHeight));
    const Qt::LayoutDirection page = option.direction;
    painter->setPen(colours.ink);
    paintDirectedLines(*painter, titleBox, directedLines(title, titleFont, ownTextDirection(title).value_or(page),
                                                         titleBox.width(), 1),
                       titleFont, ownTextDirection(title).value_or(page), rtl);
    painter->setPen(colours.inkMuted);
    paintDirectedLines(*painter, metaBox, directedLines(subtitle, metaFont, page, metaBox.width(), 1), metaFont, page,
                       rtl);
    painter->restore();
}

} // namespace orvik
