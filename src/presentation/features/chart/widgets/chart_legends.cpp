#include "presentation/features/chart/widgets/chart_legends.h"

#include "presentation/features/chart/widgets/chart_catalogue.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "l10n/app_localizations.h"
#include "l10n/dental_labels.h"
#include "presentation/features/chart/rules/chart_layout_rules.h"
#include "presentation/features/chart/rules/tooth_drawing.h"
#include "presentation/features/chart/rules/tooth_status_visuals.h"
#include "presentation/features/chart/widgets/finding_pickers.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/list_row_delegate.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QColor kLegendColour = QColor::fromRgba(0xFF42A5F5);

} // namespace

// --- legend ---

ChartLegend::ChartLegend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartLegend"));
    auto *wrap = new WrapLayout(this, tokens::space::md, tokens::space::xs);
    caption_ = new DirectedText(QString(), this, &RudodazaText::caption, &RudodazaColors::inkMuted);
    caption_->setDirected(false);
    wrap->addWidget(caption_);
    for (const QString &status :
         {QStringLiteral("PLANNED"), QStringLiteral("EXISTING"), QStringLiteral("COMPLETED"), QStringLiteral("WATCH")}) {
        auto *item = new QWidget(this);
        auto *row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(tokens::space::tight);
        row->addWidget(new FindingSwatch(kLegendColour, status, tokens::size::iconXxs, false, item), 0,
                       Qt::AlignVCenter);
        auto *text = new DirectedText(QString(), item, &RudodazaText::caption, &RudodazaColors::inkMuted);
        text->setDirected(false);
        row->addWidget(text);
        samples_ << text;
        wrap->addWidget(item);
    }
    Theme::follow(this, [this] { retranslate(); });
}

QStringList ChartLegend::texts() const
{
    QStringList all{caption_->text()};
    for (const DirectedText *sample : samples_)
        all << sample->text();
    return all;
}

void ChartLegend::retranslate()
{
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return;
    caption_->setText(l10n->chartLegendCaption());
    const QStringList texts{l10n->chartLegendPlanned(), l10n->chartLegendExisting(), l10n->chartLegendCompleted(),
                            l10n->chartLegendStriped()};
    for (int i = 0; i < samples_.size(); ++i)
        samples_[i]->setText(texts[i]);
}

void ChartLegend::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- AI legend ---

AiLegend::AiLegend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aiLegend"));
    auto *row = new QVBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    line_ = new DirectedText(QString(), this, &RudodazaText::caption, &RudodazaColors::inkMuted);
    row->addWidget(line_);
    Theme::follow(this, [this] { retranslate(); });
}

void AiLegend::setFindings(bool loaded, const std::optional<QMap<int, QList<AiFinding>>> &uncharted)
{
    loaded_ = loaded;
    waiting_ = false;
    if (uncharted)
        for (const QList<AiFinding> &findings : *uncharted)
            waiting_ = waiting_ || !findings.isEmpty();
    retranslate();
}

QString AiLegend::text() const
{
    return line_->text();
}

void AiLegend::retranslate()
{
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return;
    if (!loaded_) {
        // smaller and fainter while the radiographs are looked through
        line_->setTextStyle(&RudodazaText::caption, &RudodazaColors::inkFaint);
        line_->setText(l10n->chartAiLooking());
        return;
    }
    line_->setTextStyle(&RudodazaText::meta, &RudodazaColors::inkMuted);
    line_->setText(waiting_ ? l10n->chartAiWaiting() : l10n->chartAiNoneWaiting());
}

void AiLegend::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- findings rows ---

bool FindingRowData::operator==(const FindingRowData &other) const
{
    return record.id == other.record.id && record.status == other.record.status && title == other.title &&
           subtitle == other.subtitle && date == other.date && colour == other.colour;
}

QVariant FindingRowsModel::data(const QModelIndex &index, int role) const
{
    const FindingRowData *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row->title;
    case Qt::AccessibleTextRole:
        return row->title + QStringLiteral(", ") + row->subtitle + QStringLiteral(", ") + row->date;
    case FindingRowRole::subtitle:
        return row->subtitle;
    case FindingRowRole::date:
        return row->date;
    case FindingRowRole::colour:
        return row->colour;
    case FindingRowRole::status:
        return row->record.status;
    case FindingRowRole::tooth:
        return row->record.toothNumber;
    default:
        return {};
    }
}

QList<int> FindingRowsModel::changedRoles(const FindingRowData &before, const FindingRowData &after) const
{
    QList<int> roles;
    if (before.title != after.title)
        roles << Qt::DisplayRole;
    if (before.subtitle != after.subtitle)
        roles << FindingRowRole::subtitle;
    if (before.date != after.date)
        roles << FindingRowRole::date;
    if (before.colour != after.colour || before.record.status != after.record.status)
        roles << FindingRowRole::colour << FindingRowRole::status;
    if (!roles.isEmpty())
        roles << Qt::AccessibleTextRole;
    return roles;
}

void FindingRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QWidget *>(option.widget);
    const RudodazaColors &c = Theme::mc(view);
    const RudodazaText &t = Theme::mt(view);
    const bool rtl = option.direction == Qt::RightToLeft;
    const QRect r = option.rect.adjusted(tokens::space::lg, 0, -tokens::space::lg, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, c.hover);
    if (index.row() > 0)
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), option.rect.width(), tokens::size::hairline),
                          c.divider);

    const int swatch = tokens::size::mark;
    const int swatchX = rtl ? r.right() - swatch : r.left();
    painter->save();
    painter->translate(swatchX, r.center().y() - swatch / 2);
    const QString status = index.data(FindingRowRole::status).toString();
    paintFindingSwatch(*painter, QSizeF(swatch, swatch), index.data(FindingRowRole::colour).value<QColor>(),
                       findingLook(status), establishedAlpha(status), true);
    painter->restore();

    const QString date = index.data(FindingRowRole::date).toString();
    const QFont dateFont = t.meta.font(1.0, date);
    const int dateWidth = QFontMetrics(dateFont).horizontalAdvance(date);
    const int textStart = swatch + tokens::space::md;
    const QRect text = rtl ? QRect(r.left() + dateWidth + tokens::space::md, r.top(),
                                   r.width() - textStart - dateWidth - tokens::space::md, r.height())
                           : QRect(r.left() + textStart, r.top(), r.width() - textStart - dateWidth - tokens::space::md,
                                   r.height());
    const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString subtitle = index.data(FindingRowRole::subtitle).toString();
    const int half = r.height() / 2;
    painter->setFont(t.bodyStrong.font(1.0, title));
    painter->setPen(c.ink);
    painter->drawText(QRect(text.left(), text.top(), text.width(), half), start | Qt::AlignBottom,
                      QFontMetrics(painter->font()).elidedText(title, Qt::ElideRight, text.width()));
    painter->setFont(t.meta.font(1.0, subtitle));
    painter->setPen(c.inkMuted);
    painter->drawText(QRect(text.left(), text.top() + half, text.width(), half), start | Qt::AlignTop,
                      QFontMetrics(painter->font()).elidedText(subtitle, Qt::ElideRight, text.width()));
    painter->setFont(dateFont);
    painter->setPen(c.inkFaint);
    const QRect dateBox = rtl ? QRect(r.left(), r.top(), dateWidth, r.height())
                              : QRect(r.right() - dateWidth, r.top(), dateWidth + 1, r.height());
    painter->drawText(dateBox, Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight), date);
    painter->restore();
}

QSize FindingRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), tokens::size::rowHeightTall);
}

// --- findings list ---

FindingsList::FindingsList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findingsList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    empty_ = new DirectedText(QString(), this, &RudodazaText::body, &RudodazaColors::inkMuted);
    empty_->setObjectName(QStringLiteral("findingsEmpty"));
    column->addWidget(empty_);

    header_ = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(tokens::space::xs);
    headerRow->addWidget(
        new IconView(MaterialIcon{QStringLiteral("summarize")}, tokens::size::iconSm, &RudodazaColors::brand, header_));
    count_ = new DirectedText(QString(), header_, &RudodazaText::heading, &RudodazaColors::ink);
    count_->setObjectName(QStringLiteral("findingsCount"));
    headerRow->addWidget(count_, 1);
    column->addWidget(header_);

    auto group = [this, column](QLabel *&label, FindingRowsModel *&model, FittedListView *&view, const QString &name) {
        auto *box = new QWidget(this);
        box->setObjectName(name);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, tokens::space::md, 0, 0);
        inner->setSpacing(tokens::space::xxs);
        label = new QLabel(box);
        Theme::styleText(label, &RudodazaText::caption, &RudodazaColors::inkMuted);
        inner->addWidget(label);
        model = new FindingRowsModel(box);
        view = new FittedListView;
        view->setObjectName(name + QStringLiteral("Rows"));
        view->setItemDelegate(new FindingRowDelegate(view));
        view->setModel(model);
        connect(view, &QListView::clicked, this,
                [this](const QModelIndex &index) { emit toothChosen(index.data(FindingRowRole::tooth).toInt()); });
        connect(view, &QListView::activated, this,
                [this](const QModelIndex &index) { emit toothChosen(index.data(FindingRowRole::tooth).toInt()); });
        inner->addWidget(new AppCard(view, box, QMargins()));
        column->addWidget(box);
        return box;
    };
    toDoGroup_ = group(toDoLabel_, toDo_, toDoView_, QStringLiteral("findingsToDo"));
    onChartGroup_ = group(onChartLabel_, onChart_, onChartView_, QStringLiteral("findingsOnChart"));
    Theme::follow(this, [this] { render(); });
}

void FindingsList::setState(const OdontogramState &state, ToothNumberingSystem numbering)
{
    QList<ClinicalRecord> records = state.asOfRecords();
    if (records.size() == records_.size() && numbering == numbering_) {
        bool same = true;
        for (qsizetype i = 0; same && i < records.size(); ++i)
            same = records[i].id == records_[i].id && records[i].status == records_[i].status &&
                   records[i].conditionCode == records_[i].conditionCode &&
                   records[i].surfaceId == records_[i].surfaceId && records[i].dateRecorded == records_[i].dateRecorded;
        if (same)
            return;
    }
    records_ = std::move(records);
    numbering_ = numbering;
    render();
}

QList<FindingRowData> FindingsList::rowsOf(const QList<ClinicalRecord> &records) const
{
    QList<FindingRowData> rows;
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return rows;
    const bool fa = isPersian(*l10n);
    for (const ClinicalRecord &record : records) {
        FindingRowData row;
        row.record = record;
        QStringList title{l10n->chartToothLabel(chartToothText(record.toothNumber, numbering_, fa))};
        if (record.surfaceId != DentalConstants::surfaceWhole)
            title << surfaceLabel(*l10n, record.toothNumber, record.surfaceId);
        row.title = joinParts(title, fa);
        row.subtitle =
            joinParts({conditionLabel(*l10n, record.conditionCode), ToothStatusVisuals::label(*l10n, record.status)}, fa);
        row.date = AppDate::formatFor(record.dateRecorded.date(), fa);
        row.colour = conditionColor(record.conditionCode, record.status);
        rows << row;
    }
    return rows;
}

void FindingsList::render()
{
    const auto l10n = chartCatalogueOf(this);
    const FindingsGroups groups = findingsGroups(records_);
    const bool none = records_.isEmpty();
    empty_->setVisible(none);
    header_->setVisible(!none);
    toDoGroup_->setVisible(!groups.toDo.isEmpty());
    onChartGroup_->setVisible(!groups.onChart.isEmpty());
    toDo_->setRows(rowsOf(groups.toDo));
    onChart_->setRows(rowsOf(groups.onChart));
    if (!l10n)
        return;
    empty_->setText(l10n->chartNoFindings());
    count_->setText(l10n->chartFindingsCount(records_.size()));
    toDoLabel_->setText(l10n->chartGroupToDo());
    onChartLabel_->setText(l10n->chartGroupOnChart());
}

QString FindingsList::countText() const
{
    return count_->text();
}

QString FindingsList::emptyText() const
{
    return empty_->text();
}

void FindingsList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace orvik
