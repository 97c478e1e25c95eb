#include "presentation/features/home/widgets/rudodaza_list_views.h"

#include "core/theme/home_tokens.h"
#include "presentation/features/home/widgets/day_ribbon_rules.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace T = tokens::home;

namespace {

bool rtlOf(const QWidget *w)
{
    return w->layoutDirection() == Qt::RightToLeft;
}

QWidget *rowLine(QWidget *parent)
{
    return Theme::hairline(parent, &RudodazaColors::hairline, tokens::size::hairline);
}

QLabel *plainLabel(QWidget *parent, TextStyle RudodazaText::*style, QColor RudodazaColors::*ink)
{
    auto *label = styledLabel(parent, QString(), style, ink, false);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Shows a row of the pool for each entry, a hairline between rows, growing the pool when it is short, and hides
// the rest; returns how many are shown.
template <class Row, class Entry>
int fillRowPool(QWidget *owner, QVBoxLayout *column, QList<Row *> &pool, QList<QWidget *> &lines,
                const QList<Entry> &entries)
{
    int shown = 0;
    for (const Entry &entry : entries) {
        if (shown == pool.size()) {
            QWidget *line = shown > 0 ? rowLine(owner) : nullptr;
            if (line)
                column->addWidget(line);
            lines.append(line);
            pool.append(new Row(owner));
            column->addWidget(pool.last());
        }
        pool.at(shown)->setData(entry);
        pool.at(shown)->show();
        if (lines.at(shown))
            lines.at(shown)->show();
        ++shown;
    }
    for (int i = shown; i < pool.size(); ++i) {
        pool.at(i)->hide();
        if (lines.at(i))
            lines.at(i)->hide();
    }
    return shown;
}

} // namespace

QList<int> rudodazaNextWeekWorkingDays(const QDate &today, const std::function<bool(int weekday)> &worksOn)
{
    QList<int> days;
    for (int i = 1; i <= 7; ++i) {
        const int weekday = today.addDays(i).dayOfWeek();
        if (!worksOn || worksOn(weekday))
            days << weekday;
    }
    return days;
}

// --- section card ---

RudodazaSectionCard::RudodazaSectionCard(RudodazaCardTone tone, QWidget *child, QWidget *parent, bool padded)
    : QWidget(parent), tone_(tone)
{
    setObjectName(QStringLiteral("sectionCard"));
    auto *column = new QVBoxLayout(this);
    if (padded)
        column->setContentsMargins(T::cardPadH, T::cardPadV, T::cardPadH, T::cardPadV);
    else
        column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new QWidget(this);
    headerRow_ = new QHBoxLayout(header_);
    headerRow_->setContentsMargins(0, 0, 0, 0);
    headerRow_->setSpacing(tokens::space::xs);
    title_ = new ScaleDownLabel(QString(), header_, &RudodazaText::eyebrow,
                                tone == RudodazaCardTone::dark ? &RudodazaColors::brandBright : &RudodazaColors::inkMuted);
    title_->setObjectName(QStringLiteral("sectionCardTitle"));
    headerRow_->addWidget(title_, 1);
    column->addWidget(header_);
    column->addSpacing(T::cardHeaderGap);
    headerGapIndex_ = 1;
    header_->hide();
    if (child) {
        child->setParent(this);
        column->addWidget(child, 1);
    }
}

void RudodazaSectionCard::showHeader()
{
    header_->setVisible(!title_->text().isEmpty() || trailing_);
    if (auto *item = layout()->itemAt(headerGapIndex_); item && item->spacerItem())
        item->spacerItem()->changeSize(0, header_->isVisibleTo(this) ? T::cardHeaderGap : 0);
    layout()->invalidate();
}

void RudodazaSectionCard::setTitle(const QString &title)
{
    title_->setText(title.toUpper());
    showHeader();
}

QString RudodazaSectionCard::title() const
{
    return title_->text();
}

void RudodazaSectionCard::setTrailing(QWidget *trailing)
{
    trailing_ = trailing;
    trailing->setParent(header_);
    headerRow_->addWidget(trailing, 0, Qt::AlignVCenter);
    showHeader();
}

void RudodazaSectionCard::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (tone_ == RudodazaCardTone::dark) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.briefBg);
    } else {
        p.setPen(QPen(c.border, tokens::size::hairline));
        p.setBrush(c.surface);
    }
    p.drawRoundedRect(box, T::cardRadius, T::cardRadius);
}

// --- pill button ---

RudodazaPillButton::RudodazaPillButton(const QString &label, RudodazaPillVariant variant, const QString &glyph,
                                       QWidget *parent)
    : QAbstractButton(parent), variant_(variant), glyph_(glyph)
{
    setObjectName(QStringLiteral("pillButton"));
    // a pill shows its whole label: the row around it gives way
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabel(label);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_)
            onTap_();
    });
}

void RudodazaPillButton::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void RudodazaPillButton::setOnTap(std::function<void()> onTap)
{
    onTap_ = std::move(onTap);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize RudodazaPillButton::sizeHint() const
{
    const QFontMetricsF fm(Theme::font(this, Theme::mt(this).button, text()));
    const double icon = glyph_.isEmpty() ? 0 : T::pillIcon + T::pillIconGap;
    return QSize(int(std::ceil(fm.horizontalAdvance(text()) + icon + 2 * T::pillPadH)),
                 std::max<int>(T::pillMinHeight, int(std::ceil(fm.height())) + 2 * T::pillPadV));
}

void RudodazaPillButton::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Qt::transparent, ink = c.ink, outline = Qt::transparent;
    switch (variant_) {
    case RudodazaPillVariant::primary: fill = c.brand; ink = c.onBrand; break;
    case RudodazaPillVariant::secondary: fill = c.surface; ink = c.ink; outline = c.borderStrong; break;
    case RudodazaPillVariant::ghost: ink = c.brand; outline = c.brand; break;
    case RudodazaPillVariant::darkGhost:
        fill = c.onRail;
        fill.setAlphaF(0.10);
        ink = c.onRail;
        break;
    }
    if ((isDown() || underMouse()) && onTap_)
        fill = fill.alpha() ? fill.darker(108) : c.hover;
    p.setPen(outline.alpha() ? QPen(outline, tokens::size::hairline) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (hasFocus()) {
        p.setPen(QPen(c.brand, tokens::stroke::ring));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), box.height() / 2, box.height() / 2);
    }
    const QFont font = Theme::font(this, Theme::mt(this).button, text());
    const QFontMetricsF fm(font);
    const double iconW = glyph_.isEmpty() ? 0 : T::pillIcon + T::pillIconGap;
    const double textW = std::min(fm.horizontalAdvance(text()), width() - 2.0 * T::pillPadH - iconW);
    const double total = iconW + textW;
    const bool rtl = rtlOf(this);
    double x = (width() - total) / 2;
    p.setPen(ink);
    if (!glyph_.isEmpty()) {
        const MaterialIcon icon{glyph_};
        p.setFont(icon.font(T::pillIcon));
        const QRectF at(rtl ? x + total - T::pillIcon : x, (height() - T::pillIcon) / 2.0, T::pillIcon, T::pillIcon);
        p.drawText(at, Qt::AlignCenter, icon.glyph());
        if (!rtl)
            x += iconW;
    }
    p.setFont(font);
    // cut only when the pill is given less than its label needs (the advance is fractional)
    const bool cut = fm.horizontalAdvance(text()) > textW + 0.5;
    p.drawText(QRectF(x, 0, textW, height()), Qt::AlignCenter,
               cut ? fm.elidedText(text(), Qt::ElideRight, textW) : text());
}

QLabel *rudodazaTotalPill(QWidget *parent, const QString &objectName, QColor RudodazaColors::*fill,
                          QColor RudodazaColors::*ink)
{
    auto *pill = plainLabel(parent, &RudodazaText::mono, ink);
    pill->setObjectName(objectName);
    pill->setContentsMargins(T::totalPillPadH, T::totalPillPadV, T::totalPillPadH, T::totalPillPadV);
    Theme::follow(pill, [pill, objectName, fill, ink] {
        const RudodazaColors &c = Theme::mc(pill);
        pill->setStyleSheet(QStringLiteral("QLabel#%1 { background: %2; border-radius: %3px; color: %4; }")
                                .arg(objectName, (c.*fill).name(QColor::HexArgb))
                                .arg(pill->sizeHint().height() / 2)
                                .arg((c.*ink).name(QColor::HexArgb)));
    });
    return pill;
}

void paintHomeHover(QWidget *view, double radius)
{
    QPainter p(view);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::mc(view).hover);
    p.drawRoundedRect(QRectF(view->rect()), radius, radius);
}

// --- status chip ---

RudodazaStatusChip::RudodazaStatusChip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statusChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RudodazaStatusChip::setChip(RudodazaChipStatus status, const QString &label)
{
    status_ = status;
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QColor RudodazaStatusChip::fill() const
{
    const RudodazaColors &c = Theme::mc(this);
    switch (status_) {
    case RudodazaChipStatus::booked: return c.bookedBg;
    case RudodazaChipStatus::inChair: return c.inChairBg;
    case RudodazaChipStatus::completed: return c.doneBg;
    case RudodazaChipStatus::confirmed: return Qt::transparent;
    case RudodazaChipStatus::unconfirmed: return c.alertBg;
    case RudodazaChipStatus::arrived: break;
    }
    return c.attentionBg;
}

QColor RudodazaStatusChip::ink() const
{
    const RudodazaColors &c = Theme::mc(this);
    switch (status_) {
    case RudodazaChipStatus::booked: return c.bookedInk;
    case RudodazaChipStatus::inChair: return c.inChairInk;
    case RudodazaChipStatus::completed: return c.doneInk;
    case RudodazaChipStatus::confirmed: return c.brandDeep;
    case RudodazaChipStatus::unconfirmed: return c.alertInk;
    case RudodazaChipStatus::arrived: break;
    }
    return c.attentionInk;
}

QSize RudodazaStatusChip::sizeHint() const
{
    const QFontMetricsF fm(Theme::font(this, Theme::mt(this).chip, label_));
    return QSize(int(std::ceil(fm.horizontalAdvance(label_))) + 2 * T::chipPadH,
                 int(std::ceil(fm.height())) + 2 * T::chipPadV);
}

void RudodazaStatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(status_ == RudodazaChipStatus::confirmed ? QPen(ink(), tokens::size::hairline) : QPen(Qt::NoPen));
    p.setBrush(fill());
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(Theme::font(this, Theme::mt(this).chip, label_));
    p.setPen(ink());
    p.drawText(box, Qt::AlignCenter, label_);
}

// --- needs queue ---

RudodazaQueueRow::RudodazaQueueRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("queueRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(T::rowPadH, T::rowPadV, T::rowPadH, T::rowPadV);
    row->setSpacing(0);
    rank_ = plainLabel(this, &RudodazaText::mono, &RudodazaColors::inkFaint);
    row->addWidget(rank_);
    row->addSpacing(T::rankGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(T::titleSubGap);
    title_ = new DirectedText(QString(), this, &RudodazaText::heading, &RudodazaColors::ink);
    title_->setMaxLines(2);
    subtitle_ = new DirectedText(QString(), this, &RudodazaText::meta, &RudodazaColors::inkMuted);
    subtitle_->setMaxLines(2);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    row->addSpacing(T::rowPadH);
    amount_ = new ScaleDownLabel(QString(), this, &RudodazaText::mono, &RudodazaColors::brandDeep);
    amount_->setObjectName(QStringLiteral("queueAmount"));
    row->addWidget(amount_);
    row->addSpacing(T::rowPadH);
    action_ = new RudodazaPillButton(QString(), RudodazaPillVariant::ghost, QString(), this);
    action_->setObjectName(QStringLiteral("queueAction"));
    row->addWidget(action_);
}

void RudodazaQueueRow::setData(const RudodazaQueueRowData &row)
{
    const bool persian = homeViewPersian(this);
    rank_->setText(localDigits(row.rank, persian));
    title_->setText(row.title);
    subtitle_->setText(row.subtitle);
    amount_->setText(row.amount.value_or(QString()));
    amount_->setVisible(row.amount.has_value());
    action_->setLabel(row.actionLabel);
    action_->setOnTap(row.onAction);
    setAccessibleName(row.title);
}

RudodazaNeedsQueue::RudodazaNeedsQueue(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("needsQueue"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(T::cardPadH, T::cardPadV, T::cardPadH, T::cardPadV);
    headerRow->setSpacing(T::wrapGap);
    title_ = plainLabel(header, &RudodazaText::heading, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("needsTitle"));
    total_ = rudodazaTotalPill(header, QStringLiteral("needsTotal"), &RudodazaColors::brandTint,
                               &RudodazaColors::brandOnTint);
    headerRow->addWidget(title_, 1);
    headerRow->addWidget(total_);
    column->addWidget(header);
    column->addWidget(Theme::hairline(this, &RudodazaColors::divider, tokens::size::hairline));
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setContentsMargins(0, 0, 0, tokens::space::xxs);
    rowsColumn_->setSpacing(0);
    column->addLayout(rowsColumn_);
    column->addStretch(1);
}

void RudodazaNeedsQueue::setQueue(const QString &title, const std::optional<QString> &total,
                                  const QList<RudodazaQueueRowData> &rows)
{
    title_->setText(title);
    total_->setText(total.value_or(QString()));
    total_->setVisible(total.has_value());
    shown_ = fillRowPool(this, rowsColumn_, pool_, lines_, rows);
}

QList<RudodazaQueueRow *> RudodazaNeedsQueue::rows() const
{
    return pool_.mid(0, shown_);
}

void RudodazaNeedsQueue::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.border, tokens::size::hairline));
    p.setBrush(c.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), T::cardRadius, T::cardRadius);
}

// --- avatar and up next ---

RudodazaUpNextRow::RudodazaUpNextRow(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("upNextRow"));
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, T::rowPadV, 0, T::rowPadV);
    row->setSpacing(0);
    avatar_ = new RudodazaInitialsAvatar(QString(), T::avatar, this);
    avatar_->setGround(&RudodazaColors::surface);
    row->addWidget(avatar_);
    row->addSpacing(T::avatarGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(T::titleSubGap);
    name_ = new DirectedText(QString(), this, &RudodazaText::bodyStrong, &RudodazaColors::ink);
    name_->setMaxLines(1);
    detail_ = new DirectedText(QString(), this, &RudodazaText::meta, &RudodazaColors::inkMuted);
    detail_->setMaxLines(1);
    texts->addWidget(name_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    row->addSpacing(T::rowPadH);
    chip_ = new RudodazaStatusChip(this);
    row->addWidget(chip_, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_)
            onTap_();
    });
}

void RudodazaUpNextRow::setData(const RudodazaUpNextRowData &row)
{
    avatar_->setName(row.name);
    name_->setText(row.name);
    detail_->setText(row.detail);
    chip_->setChip(row.status, row.statusLabel);
    onTap_ = row.onTap;
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(row.name);
}

void RudodazaUpNextRow::paintEvent(QPaintEvent *)
{
    if (onTap_ && (underMouse() || isDown()))
        paintHomeHover(this, T::rowRadius);
}

RudodazaUpNextList::RudodazaUpNextList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("upNextList"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

void RudodazaUpNextList::setRows(const QList<RudodazaUpNextRowData> &rows)
{
    shown_ = fillRowPool(this, column_, pool_, lines_, rows);
}

QList<RudodazaUpNextRow *> RudodazaUpNextList::rows() const
{
    return pool_.mid(0, shown_);
}

// --- front desk ---

namespace {

class Marker : public QWidget {
public:
    explicit Marker(QWidget *parent) : QWidget(parent) { setFixedSize(T::marker, T::marker + T::markerDrop); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::mc(this).brand);
        p.drawEllipse(QRectF(0, T::markerDrop, T::marker, T::marker));
    }
};

// One line of a list with its bullet: a marker or a dash, then the wrapping text.
QWidget *bulletLine(QWidget *parent, QWidget *bullet, DirectedText *text, int gap)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bullet->setParent(line);
    text->setParent(line);
    row->addWidget(bullet, 0, Qt::AlignTop);
    row->addSpacing(gap);
    row->addWidget(text, 1);
    return line;
}

} // namespace

RudodazaFrontDeskList::RudodazaFrontDeskList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frontDeskList"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(T::deskLineGap);
}

void RudodazaFrontDeskList::setLines(const QStringList &lines)
{
    shown_ = 0;
    for (const QString &text : lines) {
        if (shown_ == pool_.size()) {
            auto *label = new DirectedText(QString(), this, &RudodazaText::body, &RudodazaColors::inkSoft);
            label->setMaxLines(3);
            texts_.append(label);
            pool_.append(bulletLine(this, new Marker(this), label, T::rowPadH));
            column_->addWidget(pool_.last());
        }
        texts_.at(shown_)->setText(text);
        pool_.at(shown_++)->show();
    }
    for (int i = shown_; i < pool_.size(); ++i)
        pool_.at(i)->hide();
}

QStringList RudodazaFrontDeskList::lines() const
{
    QStringList out;
    for (int i = 0; i < shown_; ++i)
        out << texts_.at(i)->text();
    return out;
}

// --- week strip ---

RudodazaWeekStrip::RudodazaWeekStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("weekStrip"));
}

void RudodazaWeekStrip::setDays(const QList<RudodazaWeekDayData> &days)
{
    days_ = days;
    update();
}

QList<QRectF> RudodazaWeekStrip::bars() const
{
    QList<QRectF> out;
    const int n = int(days_.size());
    if (n == 0)
        return out;
    const QFontMetricsF fm(Theme::font(this, Theme::mt(this).monoSmall));
    const double area = std::max(0.0, height() - fm.height() - T::weekLabelGap);
    const double w = std::max(0.0, (width() - (n - 1) * T::weekGap) / double(n));
    const bool rtl = rtlOf(this);
    for (int i = 0; i < n; ++i) {
        const double fill = std::clamp(days_.at(i).fill, 0.0, 1.0);
        const double x = rtl ? width() - (i + 1) * w - i * T::weekGap : i * (w + T::weekGap);
        const double h = fill * area;
        out.append(QRectF(x, area - h, w, h));
    }
    return out;
}

void RudodazaWeekStrip::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = Theme::font(this, Theme::mt(this).monoSmall);
    const QFontMetricsF fm(font);
    const QList<QRectF> rs = bars();
    for (int i = 0; i < rs.size(); ++i) {
        const QRectF bar = rs.at(i);
        if (bar.height() > 0) {
            QPainterPath path;
            const double top = std::min<double>(T::weekTopRadius, bar.height() / 2);
            const double foot = std::min<double>(T::weekFootRadius, bar.height() / 2);
            path.moveTo(bar.left(), bar.bottom() - foot);
            path.lineTo(bar.left(), bar.top() + top);
            path.quadTo(bar.left(), bar.top(), bar.left() + top, bar.top());
            path.lineTo(bar.right() - top, bar.top());
            path.quadTo(bar.right(), bar.top(), bar.right(), bar.top() + top);
            path.lineTo(bar.right(), bar.bottom() - foot);
            path.quadTo(bar.right(), bar.bottom(), bar.right() - foot, bar.bottom());
            path.lineTo(bar.left() + foot, bar.bottom());
            path.quadTo(bar.left(), bar.bottom(), bar.left(), bar.bottom() - foot);
            p.fillPath(path, c.bookedBg);
        }
        p.setFont(font);
        p.setPen(c.inkFaint);
        p.drawText(QRectF(bar.left(), height() - fm.height(), bar.width(), fm.height()), Qt::AlignCenter,
                   days_.at(i).label);
    }
}

// --- morning brief ---

namespace {

class Dash : public QLabel {
public:
    explicit Dash(QWidget *parent) : QLabel(QStringLiteral("—"), parent)
    {
        Theme::styleText(this, &RudodazaText::brief, &RudodazaColors::brandBright);
    }
};

} // namespace

RudodazaMorningBriefCard::RudodazaMorningBriefCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("morningBrief"));
    auto *body = new QWidget;
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(T::briefBulletGap);
    card_ = new RudodazaSectionCard(RudodazaCardTone::dark, body, this);
    clock_ = plainLabel(this, &RudodazaText::monoSmall, &RudodazaColors::onRailMuted);
    clock_->setObjectName(QStringLiteral("briefClock"));
    card_->setTrailing(clock_);
    actionGap_ = new QWidget(body);
    actionGap_->setFixedHeight(T::briefActionGap - T::briefBulletGap);
    action_ = new RudodazaPillButton(QString(), RudodazaPillVariant::darkGhost, QString(), body);
    action_->setObjectName(QStringLiteral("briefAction"));
    column_->addWidget(actionGap_);
    column_->addWidget(action_, 0, Qt::AlignLeading);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
}

void RudodazaMorningBriefCard::setBrief(const QString &title, const QString &clock, const QStringList &bullets,
                                        const std::optional<QString> &actionLabel, std::function<void()> onAction)
{
    card_->setTitle(title);
    clock_->setText(clock);
    shown_ = 0;
    for (const QString &text : bullets) {
        if (shown_ == pool_.size()) {
            auto *label = new DirectedText(QString(), this, &RudodazaText::brief, &RudodazaColors::onBrief);
            label->setMaxLines(4);
            texts_.append(label);
            pool_.append(bulletLine(this, new Dash(this), label, T::briefBulletGap));
            column_->insertWidget(shown_, pool_.last());
        }
        texts_.at(shown_)->setText(text);
        pool_.at(shown_++)->show();
    }
    for (int i = shown_; i < pool_.size(); ++i)
        pool_.at(i)->hide();
    actionGap_->setVisible(actionLabel.has_value());
    action_->setVisible(actionLabel.has_value());
    action_->setLabel(actionLabel.value_or(QString()));
    action_->setOnTap(std::move(onAction));
}

QStringList RudodazaMorningBriefCard::bullets() const
{
    QStringList out;
    for (int i = 0; i < shown_; ++i)
        out << texts_.at(i)->text();
    return out;
}

// --- greeting ---

RudodazaGreetingHeader::RudodazaGreetingHeader(bool compact, QWidget *parent) : QWidget(parent), compact_(compact)
{
    setObjectName(QStringLiteral("greetingHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    kicker_ = plainLabel(this, &RudodazaText::eyebrow, &RudodazaColors::inkMuted);
    kicker_->setObjectName(QStringLiteral("greetingKicker"));
    column->addWidget(kicker_);
    column->addSpacing(compact ? T::greetingGapCompact : T::greetingGap);
    greeting_ = new QLabel(this);
    greeting_->setObjectName(QStringLiteral("greetingLine"));
    greeting_->setTextFormat(Qt::RichText);
    greeting_->setWordWrap(true);
    column->addWidget(greeting_);
    statusGap_ = new QWidget(this);
    statusGap_->setFixedHeight(compact ? T::statusGapCompact : T::statusGap);
    column->addWidget(statusGap_);
    status_ = new DirectedText(QString(), this, &RudodazaText::body, &RudodazaColors::inkSoft);
    status_->setObjectName(QStringLiteral("greetingStatus"));
    status_->setMaxLines(2);
    column->addWidget(status_);
}

void RudodazaGreetingHeader::setGreeting(const QString &kicker, const QString &lead, const QString &name,
                                         const QString &status)
{
    kicker_->setText(kicker.toUpper());
    plainGreeting_ = lead + QLatin1Char(' ') + name;
    const RudodazaText &t = Theme::mt(this);
    const RudodazaColors &c = Theme::mc(this);
    const TextStyle &plain = compact_ ? t.headline : t.display;
    const TextStyle &italic = compact_ ? t.headlineItalic : t.displayItalic;
    const auto span = [](const TextStyle &style, const QColor &ink, const QString &text) {
        const QFont font = style.font(1.0, text);
        return QStringLiteral("<span style=\"font-family:'%1'; font-size:%2pt; font-style:%3; color:%4;\">%5</span>")
            .arg(font.family())
            .arg(font.pointSizeF())
            .arg(style.italic ? QStringLiteral("italic") : QStringLiteral("normal"))
            .arg(ink.name(QColor::HexArgb))
            .arg(text.toHtmlEscaped());
    };
    greeting_->setText(span(plain, c.ink, lead + QLatin1Char(' ')) + span(italic, c.brand, name));
    greeting_->setAccessibleName(plainGreeting_);
    status_->setText(status);
    statusGap_->setVisible(!status.isEmpty());
    status_->setVisible(!status.isEmpty());
}

QString RudodazaGreetingHeader::statusText() const
{
    return status_->isHidden() ? QString() : status_->text();
}

QString RudodazaGreetingHeader::greetingText() const
{
    return plainGreeting_;
}

// --- search field ---

RudodazaSearchField::RudodazaSearchField(const QString &hint, QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("homeSearch"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(T::searchWidth);
    setHint(hint);
}

void RudodazaSearchField::setHint(const QString &hint)
{
    hint_ = hint;
    setAccessibleName(hint);
    update();
}

QSize RudodazaSearchField::sizeHint() const
{
    const QFontMetricsF fm(Theme::font(this, Theme::mt(this).body, hint_));
    return QSize(T::searchWidth, std::max<int>(T::searchIcon, int(std::ceil(fm.height()))) + 2 * T::searchPadV);
}

void RudodazaSearchField::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? c.brand : c.borderEmphasis, tokens::size::hairline));
    p.setBrush(underMouse() ? c.hover : c.surface);
    p.drawRoundedRect(box, T::searchRadius, T::searchRadius);
    const bool rtl = rtlOf(this);
    const MaterialIcon icon{QStringLiteral("search")};
    const double iconX = rtl ? width() - T::searchPadH - T::searchIcon : T::searchPadH;
    p.setFont(icon.font(T::searchIcon));
    p.setPen(c.inkFaint);
    p.drawText(QRectF(iconX, (height() - T::searchIcon) / 2.0, T::searchIcon, T::searchIcon), Qt::AlignCenter,
               icon.glyph());
    // the shortcut badge at the end
    const QString keys = QStringLiteral("⌘K");
    const QFont caption = Theme::font(this, Theme::mt(this).caption, keys);
    const QFontMetricsF cm(caption);
    const double badgeW = cm.horizontalAdvance(keys) + 2 * T::shortcutPadH;
    const double badgeH = cm.height() + 2 * T::shortcutPadV;
    const double badgeX = rtl ? T::searchPadH : width() - T::searchPadH - badgeW;
    const QRectF badge(badgeX, (height() - badgeH) / 2, badgeW, badgeH);
    p.setPen(QPen(c.borderEmphasis, tokens::size::hairline));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(badge, T::shortcutRadius, T::shortcutRadius);
    p.setFont(caption);
    p.setPen(c.inkFaint);
    p.drawText(badge, Qt::AlignCenter, keys);
    const QFont body = Theme::font(this, Theme::mt(this).body, hint_);
    const double textLeft = rtl ? badge.right() + T::searchGap : iconX + T::searchIcon + T::searchGap;
    const double textRight = rtl ? iconX - T::searchGap : badge.left() - T::searchGap;
    const QRectF text(textLeft, 0, std::max(0.0, textRight - textLeft), height());
    p.setFont(body);
    p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               QFontMetricsF(body).elidedText(hint_, Qt::ElideRight, text.width()));
}

} // namespace orvik
