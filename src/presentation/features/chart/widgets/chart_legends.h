#pragma once

#include "core/dental/tooth_numbering.h"
#include "domain/ai/ai_findings.h"
#include "domain/entities/clinical_record.h"
#include "presentation/features/chart/bloc/odontogram_cubit.h"
#include "presentation/shared/kit/id_list_model.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class QLabel;

namespace orvik {

class DirectedText;
class FindingSwatch;
class FittedListView;

// What the chart's colours and looks mean: the caption, then four samples in one colour.
class ChartLegend : public QWidget {
public:
    explicit ChartLegend(QWidget *parent = nullptr);
    QStringList texts() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    DirectedText *caption_ = nullptr;
    QList<DirectedText *> samples_;
};

// The line under the 3D view about radiograph AI findings not yet on the chart.
class AiLegend : public QWidget {
public:
    explicit AiLegend(QWidget *parent = nullptr);
    void setFindings(bool loaded, const std::optional<QMap<int, QList<AiFinding>>> &uncharted);
    QString text() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    bool loaded_ = false;
    bool waiting_ = false;
    DirectedText *line_ = nullptr;
};

// One row of the findings list, as its model holds it.
struct FindingRowData {
    ClinicalRecord record;
    QString title; // "Tooth 16 · Occlusal"
    QString subtitle; // "Caries · Planned"
    QString date;
    QColor colour;
    bool operator==(const FindingRowData &other) const;
};

namespace FindingRowRole {
enum : int { subtitle = Qt::UserRole + 920, date, colour, status, tooth };
}

class FindingRowsModel : public IdListModel<FindingRowData> {
public:
    using IdListModel::IdListModel;
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    QString idOf(const FindingRowData &row) const override { return row.record.id; }
    QList<int> changedRoles(const FindingRowData &before, const FindingRowData &after) const override;
};

// Paints a finding row: its round swatch, title and subtitle at the page's start, the date at the end.
class FindingRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The findings under the chart as of the day shown: a count, then "To do" (planned and referred) and "On the
// chart", each sorted by tooth and newest first; a row opens its tooth.
class FindingsList : public QWidget {
    Q_OBJECT
public:
    explicit FindingsList(QWidget *parent = nullptr);
    void setState(const OdontogramState &state, ToothNumberingSystem numbering);
    QString countText() const;
    const FindingRowsModel *toDoModel() const { return toDo_; }
    const FindingRowsModel *onChartModel() const { return onChart_; }
    FittedListView *toDoView() const { return toDoView_; }
    FittedListView *onChartView() const { return onChartView_; }
    QString emptyText() const;

signals:
    void toothChosen(int tooth);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QList<FindingRowData> rowsOf(const QList<ClinicalRecord> &records) const;

    QList<ClinicalRecord> records_;
    ToothNumberingSystem numbering_ = ToothNumberingSystem::fdi;
    DirectedText *empty_ = nullptr;
    QWidget *header_ = nullptr;
    DirectedText *count_ = nullptr;
    QWidget *toDoGroup_ = nullptr;
    QWidget *onChartGroup_ = nullptr;
    QLabel *toDoLabel_ = nullptr;
    QLabel *onChartLabel_ = nullptr;
    FindingRowsModel *toDo_ = nullptr;
    FindingRowsModel *onChart_ = nullptr;
    FittedListView *toDoView_ = nullptr;
    FittedListView *onChartView_ = nullptr;
};

} // namespace orvik
