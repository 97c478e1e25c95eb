#pragma once

#include "core/theme/rudodaza_theme.h"
#include "core/theme/theme_tokens.h"
#include "presentation/shared/kit/controls.h"

#include <QHash>
#include <QListView>
#include <QMargins>
#include <QStyledItemDelegate>

namespace orvik {

// The roles a model gives the row delegate. The title is the display text; the accessible text
// (Qt::AccessibleTextRole) is what a screen reader says for the row.
namespace ListRowRole {
enum : int {
    trailing = Qt::UserRole + 900, // the text at the row's end (an amount, a state)
    trailingMuted,                 // bool: the trailing text in the muted ink
    hasMenu,                       // bool: the row has a menu of its own at its end
};
}

// Paints the look of ListRow for the rows of a list view: the title in its own direction at the page's
// start (up to maxLines, the last cut with an ellipsis), the trailing text and an optional menu glyph at
// the end, the hover veil of a tappable row, in the view's direction, from the tokens and the palette of
// the view. A press on the menu glyph asks for the row's menu instead of tapping the row.
class ListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Look {
        StyleRole title = &RudodazaText::heading;
        InkRole titleInk = &RudodazaColors::ink;
        StyleRole trailing = &RudodazaText::body;
        int maxLines = 1;
        QMargins insets = QMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
        int endInsetWithMenu = tokens::space::lg; // the end inset of a row that has a menu
        int minHeight = 0;
        bool tappable = true;
    };

    explicit ListRowDelegate(Look look, QObject *parent = nullptr);

    const Look &look() const { return look_; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Where the row's menu glyph is drawn inside the row's rectangle (empty for a row without a menu).
    QRect menuRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

signals:
    // The menu glyph of the row was pressed; the rectangle is the glyph's, in the view's viewport.
    void menuRequested(const QModelIndex &index, const QRect &glyph);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Parts {
        QRect title;
        QRect trailing;
        QRect menu;
    };
    Parts partsOf(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    Look look_;
};

// A list view as tall as all its rows, for a list inside a page that scrolls: no scroll bar of its own,
// the wheel scrolls the page, the rows' heights follow the width. Hovered rows are tracked for the veil.
class FittedListView : public QListView {
public:
    explicit FittedListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void contentChanged();
    // the height at each width a layout asked for since the rows last changed: a layout asks at several
    // widths in one pass, and each answer is a text layout of every row
    mutable QHash<int, int> heightAt_;
};

} // namespace orvik
