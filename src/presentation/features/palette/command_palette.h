#pragma once

#include "presentation/features/palette/command_palette_state.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class QToolButton;

namespace orvik {

// The palette's rows for a list view; headers and spinners cannot be selected.
class PaletteListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<PaletteRow> rows);
    const QList<PaletteRow> &rows() const { return rows_; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<PaletteRow> rows_;
};

// Draws the palette's rows from the theme: headers in capitals, patient badges, icons and labels, the
// highlighted row on the sunken surface, in the page's reading direction.
class PaletteRowDelegate : public QStyledItemDelegate {
public:
    PaletteRowDelegate(QWidget *view, const bool *patientView);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    static int rowHeight(const PaletteRow &row, bool patientView);
    int angle = 0; // of the spinners

private:
    QWidget *view_;
    const bool *patientView_;
};

// The dialog: the query field and the list (search view), or a patient's header and quick actions.
class CommandPalette : public QWidget {
public:
    static constexpr int kMaxWidth = 680;
    static constexpr int kMaxHeight = 664;
    static inline const QColor kBarrier = QColor::fromRgba(0x8C16211E);

    CommandPalette(CommandPaletteCubit *cubit, QWidget *parent = nullptr);
    CommandPaletteCubit *cubit() const { return cubit_; }
    QLineEdit *queryField() const { return query_; }
    QListView *list() const { return list_; }
    const PaletteListModel &model() const { return model_; }
    QWidget *patientHeader() const { return patientHeader_; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void rowClicked(const QModelIndex &index);

    CommandPaletteCubit *cubit_;
    PaletteListModel model_;
    PaletteRowDelegate *delegate_ = nullptr;
    bool patientView_ = false;
    QWidget *searchBox_ = nullptr;
    QLineEdit *query_ = nullptr;
    QWidget *patientHeader_ = nullptr;
    QLabel *patientName_ = nullptr;
    QLabel *patientPhone_ = nullptr;
    QListView *list_ = nullptr;
    QTimer *spin_ = nullptr;
};

// Shows the palette above the opening screen; completes when it closes. Routes open on the opening
// screen's stack, so going back returns to it.
QCoro::Task<> showCommandPalette(QWidget *context);

} // namespace orvik
