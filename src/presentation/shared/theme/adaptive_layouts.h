#pragma once

#include "core/theme/window_size_class.h"

#include <QColor>
#include <QLayout>
#include <QMargins>
#include <QWidget>

#include <vector>

class QFrame;

namespace orvik {

// The class of the width of the view's window (not of the space its parent gives it).
WindowSizeClass windowSizeClassOf(const QWidget *widget);
// The strip the system keeps for itself at the window's bottom edge: none on a desktop.
int systemBottomInset(const QWidget *widget);

// A layout over a fixed set of child widgets, placing them in the reading direction of its parent.
class AdaptiveLayoutBase : public QLayout {
public:
    using QLayout::QLayout;
    ~AdaptiveLayoutBase() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

protected:
    // Left to right inside r; mirrored for a right-to-left parent.
    void place(QLayoutItem *item, const QRect &r, const QRect &logical) const;
    static int heightOf(QLayoutItem *item, int width);
    std::vector<QLayoutItem *> items_;
};

// The list alone below 840 (the caller opens the detail as a page of its own); from 840 on the list at 360,
// a 1 px divider and the detail (or the placeholder) filling the rest.
class ListDetailLayout : public AdaptiveLayoutBase {
public:
    static constexpr int kListWidth = 360;

    ListDetailLayout(QWidget *parent, QWidget *listPane, QWidget *placeholder);
    // None: the placeholder shows.
    void setDetail(QWidget *detail);
    QWidget *detail() const { return detail_; }
    QFrame *divider() const { return divider_; }

    void setGeometry(const QRect &r) override;

private:
    QWidget *list_;
    QWidget *placeholder_;
    QWidget *detail_ = nullptr;
    QFrame *divider_;
};

// The main part and a supporting pane: stacked below 840 (the pane first or last), side by side from 840 on
// with the pane at 340.
class SupportingPaneLayout : public AdaptiveLayoutBase {
public:
    static constexpr int kPaneWidth = 340;

    SupportingPaneLayout(QWidget *parent, QWidget *content, QWidget *pane, bool paneFirst, int spacing);
    void setGeometry(const QRect &r) override;

private:
    QWidget *content_;
    QWidget *pane_;
    bool paneFirst_;
    int spacing_;
};

// Cells of equal width in as many columns as the width holds tiles of the minimum width (at most
// maxColumns); a short last row leaves its cells empty so that columns line up. One column stacks the
// children across the full width.
class ResponsiveGrid : public AdaptiveLayoutBase {
public:
    struct Options {
        double minTileWidth = 360;
        int maxColumns = 4;
        int spacing = 14;
        int runSpacing = 14;
    };
    explicit ResponsiveGrid(QWidget *parent, Options options);
    explicit ResponsiveGrid(QWidget *parent) : ResponsiveGrid(parent, Options{}) { }

    int columns(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &r) override;
    QSize minimumSize() const override;

private:
    int arrange(const QRect &r, bool apply) const;
    Options options_;
};

// Form fields: one a row when narrow, two side by side from twice the minimum field width on, never three.
class AdaptiveFieldGrid : public ResponsiveGrid {
public:
    AdaptiveFieldGrid(QWidget *parent, double minFieldWidth = 320, int spacing = 16, int runSpacing = 16);
};

// Caps its child's width (not its height); the insets lie outside the cap; placed by the alignment
// (top centre unless given).
class AdaptiveContainer : public AdaptiveLayoutBase {
public:
    AdaptiveContainer(QWidget *parent, QWidget *child, int maxWidth, QMargins insets = {},
                      Qt::Alignment alignment = Qt::AlignTop | Qt::AlignHCenter);
    void setGeometry(const QRect &r) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    int maxWidth_;
    QMargins insets_;
    Qt::Alignment alignment_;
};

// The common width caps of pages: 1080 for lists and boards, 680 for forms and reading, 1760 the widest.
class ContentWidth : public AdaptiveContainer {
public:
    static constexpr int kLists = 1080;
    static constexpr int kForms = 680;
    static constexpr int kWidest = 1760;
    ContentWidth(QWidget *parent, QWidget *child, int maxWidth)
        : AdaptiveContainer(parent, child, maxWidth, {}, Qt::AlignCenter)
    {
    }
};

// A bar kept clear of the system's bottom strip; a colour, when given, fills the strip too.
class BottomSafeBar : public QWidget {
public:
    BottomSafeBar(QWidget *child, QWidget *parent = nullptr, std::optional<QColor> color = std::nullopt);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::optional<QColor> color_;
};

} // namespace orvik
