#pragma once

#include "core/theme/theme_tokens.h"

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace orvik {

class RudodazaBrandMark;

// The frame of the pages outside a clinic session: on the canvas, a column at most maxWidth wide (440 unless
// the page sets another), centred and scrolling when taller than the window, of the brand mark (56) and
// 20 px, the title and 8 px, the subtitle and 8 px (each when given), always 20 px, the page's content, and
// 16 px and the footer when given; with a back action, a back button at the top start corner.
class RudodazaAuthScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = tokens::size::entryColumn;
    static constexpr int kBrandSize = 56;

    explicit RudodazaAuthScaffold(QWidget *parent = nullptr);

    // Empty: hidden.
    void setTitle(const QString &text);
    void setSubtitle(const QString &text);
    void setFooter(const QString &text);
    QString title() const;
    QString subtitle() const;
    QString footer() const;
    void setShowBrand(bool show);
    void setMaxWidth(int width);
    // Shows the back button, which runs the action; an empty action removes it.
    void setOnBack(std::function<void()> onBack);
    QToolButton *backButton() const { return back_; }
    QWidget *column() const { return column_; }

    // Where the page puts its content; with a card, the content sits on a raised panel.
    QVBoxLayout *content(bool card);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void settleLayout();
    void placeBackButton();
    void redrawBackButton();

    QScrollArea *scroll_ = nullptr;
    QWidget *column_ = nullptr;
    QWidget *brand_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *subtitle_ = nullptr;
    QLabel *footer_ = nullptr;
    QVBoxLayout *contentLayout_ = nullptr;
    QToolButton *back_ = nullptr;
    std::function<void()> onBack_;
};

} // namespace orvik
