#include "presentation/features/patients/widgets/patient_list_model.h"

#include "core/theme/theme_tokens.h"
#include "presentation/features/patients/rules/patient_list_rules.h"
#include "presentation/features/patients/widgets/patient_controls.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

namespace sp = tokens::space;
namespace sz = tokens::size;

constexpr int kEntranceRows = 12;
constexpr int kEntranceStepMs = 40;
constexpr int kEntranceMs = 260;

MaterialIcon glyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

// One item of a card's second line, laid out before it is drawn.
struct Item {
    enum Kind { phone, text, chip, tag } kind;
    int width = 0;
    QString label;
    std::optional<MaterialIcon> icon;
    QColor colour;
    int tagIndex = -1;
};

TextStyle pillStyle(const QWidget *w)
{
    return Theme::mt(w).chip;
}

int chipHeight(const QWidget *w)
{
    return static_cast<int>(std::ceil(QFontMetricsF(Theme::font(w, pillStyle(w))).height())) + sp::xs;
}

int chipWidth(const QWidget *w, const QString &label, bool icon)
{
    const QFontMetricsF metrics(Theme::font(w, pillStyle(w), label));
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(label))) + (icon ? sz::iconXxs + sp::xxs : 0)
        + 2 * sp::md + 1;
}

QList<Item> itemsOf(const QWidget *w, const PatientRowData &row, const QString &leadChip, const QString &noPhone)
{
    QList<Item> items;
    const QFont meta = Theme::font(w, Theme::mt(w).meta);
    const QFontMetricsF metrics(meta);
    if (row.lead) {
        if (!row.lead->reason.trimmed().isEmpty())
            items << Item{Item::text, int(std::ceil(metrics.horizontalAdvance(row.lead->reason))), row.lead->reason,
                          std::nullopt, QColor(), -1};
        if (!row.phone.isEmpty())
            items << Item{Item::phone, int(std::ceil(metrics.horizontalAdvance(row.phone))), row.phone, std::nullopt,
                          QColor(), -1};
        if (!row.requested.isEmpty())
            items << Item{Item::text, int(std::ceil(metrics.horizontalAdvance(row.requested))), row.requested,
                          std::nullopt, QColor(), -1};
        items << Item{Item::chip, chipWidth(w, leadChip, true), leadChip, glyph("public"),
                      Theme::mc(w).attentionInk, -1};
        return items;
    }
    const QString phone = row.phone.isEmpty() ? noPhone : row.phone;
    items << Item{Item::phone, sz::iconXxs + sp::xxs + int(std::ceil(metrics.horizontalAdvance(phone))), phone,
                  glyph("phone"), QColor(), -1};
    const PatientStatusLook look = patientStatusLook(row.status);
    QString label;
    if (const auto texts = PatientsTexts::of(w))
        label = (texts.get()->*look.label)();
    items << Item{Item::chip, chipWidth(w, label, true), label, glyph(look.glyph), Theme::mc(w).*look.ink, -1};
    for (int i = 0; i < row.tags.size(); ++i)
        items << Item{Item::tag, PatientTagChip::pillSize(w, row.tags.at(i)).width(), row.tags.at(i).label,
                      std::nullopt, QColor(), i};
    return items;
}

// The lines the items wrap into at this width: each item's start in logical left-to-right coordinates.
struct Placed {
    QList<QPoint> at;
    int height = 0;
};
Placed wrapItems(const QList<Item> &items, int width, int lineHeight)
{
    Placed out;
    int x = 0;
    int y = 0;
    for (const Item &item : items) {
        const int w = std::min(item.width, width);
        if (x > 0 && x + w > width) {
            x = 0;
            y += lineHeight + sp::xxs;
        }
        out.at << QPoint(x, y);
        x += w + sp::xs;
    }
    out.height = items.isEmpty() ? 0 : y + lineHeight;
    return out;
}

int trailingWidth(const QWidget *w, const PatientRowData &row, const QString &schedule)
{
    if (!row.lead)
        return sz::iconSm;
    const QFontMetricsF metrics(Theme::font(w, Theme::mt(w).button, schedule));
    return sz::iconSm + sp::tight + int(std::ceil(metrics.horizontalAdvance(schedule))) + 2 * sp::xs;
}

} // namespace

QVariant PatientListModel::data(const QModelIndex &index, int role) const
{
    const PatientRowData *row = rowData(index);
    if (!row)
        return {};
    const PatientRowData &d = *row;
    switch (role) {
    case Qt::DisplayRole:
        return d.patient ? d.patient->fullName() : patientLeadTitle(*d.lead);
    case Qt::AccessibleTextRole: {
        QStringList parts;
        if (d.patient) {
            parts << d.patient->fullName().trimmed() << (d.phone.isEmpty() ? QStringLiteral("—") : d.phone);
            if (const auto texts = PatientsTexts::of(qobject_cast<const QObject *>(QObject::parent())))
                parts << (texts.get()->*patientStatusLook(d.status).label)();
        } else {
            parts << patientLeadTitle(*d.lead) << d.lead->reason << d.phone << d.requested;
        }
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    }
    case PatientRowRole::selected:
        return d.selected;
    default:
        return {};
    }
}

namespace {

bool samePatientRow(const PatientRowData &a, const PatientRowData &b)
{
    const auto &x = *a.patient;
    const auto &y = *b.patient;
    if (x.id != y.id || x.fullName() != y.fullName() || x.phoneNumber != y.phoneNumber || x.updatedAt != y.updatedAt
        || x.status != y.status || a.status != b.status || a.selected != b.selected || a.tags.size() != b.tags.size())
        return false;
    for (int i = 0; i < a.tags.size(); ++i)
        if (a.tags[i].id != b.tags[i].id || a.tags[i].label != b.tags[i].label || a.tags[i].color != b.tags[i].color)
            return false;
    return true;
}

const QList<int> kAllRoles{Qt::DisplayRole, Qt::AccessibleTextRole, PatientRowRole::data, PatientRowRole::selected};

} // namespace

const PatientRowData *PatientListModel::rowData(const QModelIndex &index) const
{
    const PatientRow *row = rowAt(index);
    if (!row)
        return nullptr;
    if (row->data)
        return row->data.get();
    if (!source_ || row->source < 0 || row->source >= source_->patients.size())
        return nullptr;
    if (const auto kept = values_.constFind(row->id); kept != values_.cend())
        return kept->get();
    const Patient &patient = source_->patients.at(row->source);
    PatientRowData value;
    value.patient = patient;
    const PatientDerivedStates &d = source_->derived;
    value.status = PatientSegments::displayStatus(patient, d.isInTreatment(patient.id), d.isNew(patient.id),
                                                  d.isRecallDue(patient.id));
    value.tags = source_->tags.value(patient.id);
    value.selected = source_->selected == patient.id;
    if (patient.phoneNumber)
        value.phone = *patient.phoneNumber;
    std::shared_ptr<const PatientRowData> made;
    if (const auto old = before_.constFind(row->id); old != before_.cend() && samePatientRow(**old, value))
        made = *old;
    else {
        value.serial = ++serial_;
        made = std::make_shared<const PatientRowData>(std::move(value));
    }
    ++made_;
    values_.insert(row->id, made);
    return made.get();
}

void PatientListModel::setLeads(const QList<PatientRow> &rows)
{
    QList<PatientRow> numbered = rows;
    for (PatientRow &row : numbered)
        if (row.data && row.data->serial == 0) {
            auto copy = std::make_shared<PatientRowData>(*row.data);
            copy->serial = ++serial_;
            row.data = std::move(copy);
        }
    setRows(numbered);
    source_.reset();
    values_.clear();
    before_.clear();
}

void PatientListModel::setPatients(std::shared_ptr<const PatientRowSource> source)
{
    // what was made for the last source is kept aside until the new rows are asked for
    if (!values_.isEmpty()) {
        before_ = std::move(values_);
        values_ = {};
    }
    made_ = 0;
    source_ = std::move(source);
    QList<PatientRow> rows;
    rows.reserve(source_->patients.size());
    for (int i = 0; i < source_->patients.size(); ++i)
        rows << PatientRow{source_->patients.at(i).id, nullptr, i};
    setRows(rows);
    // the rows are the same ones, their values may not be: the view asks again for what it shows
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), kAllRoles);
}

QList<int> PatientListModel::changedRoles(const PatientRow &before, const PatientRow &after) const
{
    if (before.data == after.data)
        return {};
    return kAllRoles;
}

void PatientSearchFilter::setShown(std::optional<QSet<QString>> ids)
{
    shown_ = std::move(ids);
    invalidateFilter();
}

bool PatientSearchFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (!shown_)
        return true;
    const auto *model = static_cast<const PatientListModel *>(sourceModel());
    return shown_->contains(model->rows().at(sourceRow).id);
}

const PatientRowData *patientRowDataOf(const QModelIndex &index)
{
    if (const auto *filter = qobject_cast<const QSortFilterProxyModel *>(index.model()))
        return patientRowDataOf(filter->mapToSource(index));
    const auto *model = dynamic_cast<const PatientListModel *>(index.model());
    return model ? model->rowData(index) : nullptr;
}

void PatientRowDelegate::setPhoneFormat(std::function<QString(const QString &)> format)
{
    phoneFormat_ = std::move(format);
    phones_.clear();
}

QString PatientRowDelegate::shownPhone(const QString &raw) const
{
    if (raw.isEmpty() || !phoneFormat_)
        return raw;
    auto it = phones_.constFind(raw);
    if (it == phones_.cend())
        it = phones_.insert(raw, phoneFormat_(raw));
    return *it;
}

PatientRowDelegate::PatientRowDelegate(QListView *view) : QStyledItemDelegate(view), view_(view)
{
    tick_ = new QTimer(this);
    tick_->setInterval(16);
    connect(tick_, &QTimer::timeout, this, [this] {
        if (view_)
            view_->viewport()->update();
        if (since_.elapsed() > kEntranceStepMs * kEntranceRows + kEntranceMs)
            tick_->stop();
    });
    since_.start();
}

void PatientRowDelegate::setAnimated(bool animated)
{
    animated_ = animated;
    if (!animated)
        tick_->stop();
}

void PatientRowDelegate::restartEntrance()
{
    since_.restart();
    if (animated_)
        tick_->start();
}

void PatientRowDelegate::setTexts(QString schedule, QString leadChip, QString noPhone)
{
    schedule_ = std::move(schedule);
    leadChip_ = std::move(leadChip);
    noPhone_ = std::move(noPhone);
    heights_.clear();
}

double PatientRowDelegate::entrance(int row) const
{
    if (!animated_ || row >= kEntranceRows)
        return 1.0;
    const double t = double(since_.elapsed() - kEntranceStepMs * row) / kEntranceMs;
    return std::clamp(t, 0.0, 1.0);
}

int PatientRowDelegate::heightOf(const QStyleOptionViewItem &option, const PatientRowData &row, int width) const
{
    const QWidget *w = option.widget ? option.widget : view_.data();
    const int textWidth = width - 2 * sp::lg - sz::avatarRow - sp::md - trailingWidth(w, row, schedule_) - sp::md;
    const Placed placed = wrapItems(itemsOf(w, row, leadChip_, noPhone_), std::max(1, textWidth), chipHeight(w));
    const int content = std::max(sz::avatarRow, sz::lineBody + sp::xxs + placed.height);
    return content + 2 * sp::lg + sp::md;
}

QSize PatientRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const PatientRowData *row = patientRowDataOf(index);
    if (!row)
        return {};
    const int width = view_ ? view_->viewport()->width() : option.rect.width();
    const QString id = row->patient ? row->patient->id : QStringLiteral("lead:") + row->lead->id;
    const auto it = heights_.constFind(id);
    if (it != heights_.cend() && it->serial == row->serial && it->width == width)
        return QSize(width, it->height);
    const int height = heightOf(option, *row, width);
    heights_.insert(id, Height{row->serial, width, height});
    ++heightsComputed_;
    return QSize(width, height);
}

QRect PatientRowDelegate::scheduleRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const PatientRowData *row = patientRowDataOf(index);
    if (!row || !row->lead)
        return {};
    const QWidget *w = option.widget ? option.widget : view_.data();
    const QRect card = option.rect.adjusted(0, 0, 0, -sp::md);
    const int trailing = trailingWidth(w, *row, schedule_);
    const QRect logical(card.right() - sp::lg - trailing + 1, card.center().y() - sz::control / 2, trailing,
                        sz::control);
    return QStyle::visualRect(option.direction, card, logical);
}

bool PatientRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (scheduleRect(option, index).contains(mouse->position().toPoint())) {
            emit scheduleRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void PatientRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const PatientRowData *row = patientRowDataOf(index);
    if (!row)
        return;
    const QWidget *w = option.widget ? option.widget : view_.data();
    const RudodazaColors &c = Theme::mc(w);
    const double shown = entrance(index.row());
    if (shown <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(shown);
    const bool rtl = option.direction == Qt::RightToLeft;
    const int slide = int((1.0 - shown) * option.rect.width() * 0.05);
    painter->translate(rtl ? -slide : slide, 0);

    const QRect card = option.rect.adjusted(0, 0, 0, -sp::md);
    const auto vis = [&](const QRect &logical) { return QStyle::visualRect(option.direction, card, logical); };
    painter->setPen(QPen(c.border, sz::hairline));
    painter->setBrush(row->selected ? c.brandTint : c.surface);
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), tokens::radius::xl, tokens::radius::xl);
    if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(c.hover);
        painter->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), tokens::radius::xl, tokens::radius::xl);
    }

    // the round mark
    const QRect circle = vis(QRect(card.left() + sp::lg, card.top() + sp::lg, sz::avatarRow, sz::avatarRow));
    painter->setPen(Qt::NoPen);
    painter->setBrush(row->lead ? c.attentionBg : c.brandTint);
    painter->drawEllipse(circle);
    if (row->lead) {
        painter->setFont(glyph("person_add").font(sz::iconLg));
        painter->setPen(c.attentionInk);
        painter->drawText(circle, Qt::AlignCenter, glyph("person_add").glyph());
    } else {
        const QString initial = patientInitial(*row->patient);
        QFont font = Theme::font(w, Theme::mt(w).heading, initial);
        font.setWeight(QFont::Bold);
        painter->setFont(font);
        painter->setPen(c.brandOnTint);
        painter->drawText(circle, Qt::AlignCenter, initial);
    }

    const int trailing = trailingWidth(w, *row, schedule_);
    const int textLeft = card.left() + sp::lg + sz::avatarRow + sp::md;
    const int textWidth = card.width() - 2 * sp::lg - sz::avatarRow - sp::md - trailing - sp::md;
    PatientRowData painted = *row;
    painted.phone = shownPhone(row->phone);
    const QList<Item> items = itemsOf(w, painted, leadChip_, noPhone_);
    const int lineHeight = chipHeight(w);
    const Placed placed = wrapItems(items, std::max(1, textWidth), lineHeight);
    const int contentHeight = sz::lineBody + sp::xxs + placed.height;
    const int top = card.top() + sp::lg + std::max(0, (sz::avatarRow - contentHeight) / 2);

    // the title, in its own direction, at the page's start
    const QString title = index.data(Qt::DisplayRole).toString();
    const QFont titleFont = Theme::font(w, Theme::mt(w).heading, title);
    painter->setFont(titleFont);
    painter->setPen(c.ink);
    const QRect titleBox = vis(QRect(textLeft, top, textWidth, sz::lineBody));
    const QString elided = QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, titleBox.width());
    painter->drawText(titleBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                      elided);

    const int lineTop = top + sz::lineBody + sp::xxs;
    const QFont meta = Theme::font(w, Theme::mt(w).meta);
    for (int i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        const int width = std::min(item.width, textWidth);
        const QRect box = vis(QRect(textLeft + placed.at.at(i).x(), lineTop + placed.at.at(i).y(), width, lineHeight));
        switch (item.kind) {
        case Item::phone: {
            // a phone number reads left to right in either language
            int x = box.left();
            painter->setPen(c.inkSoft);
            if (item.icon) {
                painter->setFont(item.icon->font(sz::iconXxs));
                painter->drawText(QRect(rtl ? box.right() - sz::iconXxs + 1 : x, box.top(), sz::iconXxs, box.height()),
                                  Qt::AlignCenter, item.icon->glyph());
            }
            const int iconPart = item.icon ? sz::iconXxs + sp::xxs : 0;
            const QRect textBox(rtl ? box.left() : x + iconPart, box.top(), box.width() - iconPart, box.height());
            painter->setFont(meta);
            painter->setLayoutDirection(Qt::LeftToRight);
            const QString text = QFontMetrics(meta).elidedText(item.label, Qt::ElideRight, textBox.width());
            painter->drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                              QChar(0x2066) + text + QChar(0x2069));
            painter->setLayoutDirection(option.direction);
            break;
        }
        case Item::text: {
            painter->setFont(meta);
            painter->setPen(c.inkSoft);
            const QString text = QFontMetrics(meta).elidedText(item.label, Qt::ElideRight, box.width());
            painter->drawText(box, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                              text);
            break;
        }
        case Item::chip: {
            QColor fill = item.colour;
            fill.setAlphaF(0.12f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(QRectF(box), box.height() / 2.0, box.height() / 2.0);
            painter->setPen(item.colour);
            const QRect inner = box.adjusted(sp::md, 0, -sp::md, 0);
            const QRect iconBox(rtl ? inner.right() - sz::iconXxs + 1 : inner.left(), inner.top(), sz::iconXxs,
                                inner.height());
            painter->setFont(item.icon->font(sz::iconXxs));
            painter->drawText(iconBox, Qt::AlignCenter, item.icon->glyph());
            const QRect labelBox = rtl ? inner.adjusted(0, 0, -(sz::iconXxs + sp::xxs), 0)
                                       : inner.adjusted(sz::iconXxs + sp::xxs, 0, 0, 0);
            painter->setFont(Theme::font(w, pillStyle(w), item.label));
            painter->drawText(labelBox, Qt::AlignCenter | Qt::TextSingleLine, item.label);
            break;
        }
        case Item::tag:
            PatientTagChip::paintPill(*painter, w, box, row->tags.at(item.tagIndex));
            break;
        }
    }

    // the end of the card
    if (row->lead) {
        const QRect button = scheduleRect(option, index);
        painter->setPen(c.brand);
        const QRect iconBox(rtl ? button.right() - sp::xs - sz::iconSm + 1 : button.left() + sp::xs, button.top(),
                            sz::iconSm, button.height());
        painter->setFont(glyph("event_available").font(sz::iconSm));
        painter->drawText(iconBox, Qt::AlignCenter, glyph("event_available").glyph());
        painter->setFont(Theme::font(w, Theme::mt(w).button, schedule_));
        const QRect label = rtl ? button.adjusted(sp::xs, 0, -(sp::xs + sz::iconSm + sp::tight), 0)
                                : button.adjusted(sp::xs + sz::iconSm + sp::tight, 0, -sp::xs, 0);
        painter->drawText(label, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), schedule_);
    } else {
        const MaterialIcon chevron = glyph("chevron_right", true);
        const QRect box = vis(QRect(card.right() - sp::lg - sz::iconSm + 1, card.center().y() - sz::iconSm / 2,
                                    sz::iconSm, sz::iconSm));
        chevron.icon(c.inkMuted, sz::iconSm, option.direction).paint(painter, box);
    }
    painter->restore();
}

} // namespace orvik
