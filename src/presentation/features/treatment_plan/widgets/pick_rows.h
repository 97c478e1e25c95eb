#pragma once

#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/id_list_model.h"

#include <QColor>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace orvik {

// One row of the pickers' lists: a choice (icon, title, subtitle, trailing add icon or count badge), a
// section title, a centred message, an action in the brand colour, or a divider.
enum class PickRowKind { choice, header, message, action, divider };
enum class PickInk { muted, warning, danger, brand };

struct PickRow {
    QString id;
    PickRowKind kind = PickRowKind::choice;
    QString title;
    QString subtitle;
    PickInk subtitleInk = PickInk::muted;
    QString icon; // a glyph of the icon font, none when empty
    PickInk iconInk = PickInk::muted;
    QString badge; // the count in a round badge; empty: the trailing glyph, if any
    QString trailingIcon;
    QString code; // what the row stands for (a procedure code, an item id)
    bool operator==(const PickRow &) const = default;
};

namespace PickRowRole {
enum : int {
    code = Qt::UserRole + 950, // the procedure code or the inventory item id
    kind,
};
}

class PickRowsModel : public IdListModel<PickRow> {
public:
    using IdListModel::IdListModel;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    QString idOf(const PickRow &row) const override { return row.id; }
    QList<int> changedRoles(const PickRow &before, const PickRow &after) const override;
};

QColor pickInk(const QWidget *view, PickInk ink);

// Paints a PickRow in the view's direction from the tokens and the palette.
class PickRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A round icon button of the pickers' rows and bars, its glyph in an ink of the palette.
QToolButton *pickIconButton(const QString &glyph, InkRole ink, QWidget *parent);

// The list view of a picker: rows of varying height, activated by a click or Enter.
QListView *pickRowsView(PickRowsModel *model, QWidget *parent);

} // namespace orvik
