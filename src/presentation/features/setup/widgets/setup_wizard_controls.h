#pragma once

#include "core/theme/rudodaza_theme.h"
#include "presentation/shared/theme/material_icon.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace orvik {

class DirectedText;
class IconView;

// The small display controls the setup wizard is drawn with. They hold no state of the wizard's; colours and
// text styles come from the design system.

// A bar 6 high with corners of 2, filled to a fraction in the brand colour over the border colour.
class SetupProgressBar : public QWidget {
public:
    explicit SetupProgressBar(QWidget *parent = nullptr);
    void setFraction(double fraction);
    double fraction() const { return fraction_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double fraction_ = 0;
};

// "Step n of count" centred (meta, muted), and 8 below the bar filled to n ÷ count. Object names
// "setupProgressText" and "setupProgressBar".
class SetupWizardProgress : public QWidget {
public:
    explicit SetupWizardProgress(QWidget *parent = nullptr);
    // The index from 0; the texts are the catalogue's of the widget.
    void setStep(int index, int count);
    QString text() const;
    SetupProgressBar *bar() const { return bar_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();
    int index_ = 0;
    int count_ = 1;
    QLabel *text_ = nullptr;
    SetupProgressBar *bar_ = nullptr;
};

// A step's frame: the title (title style, ink), 6 below the subtitle when there is one (meta, inkSoft), then 16
// of space and the step's controls in one column, every row at the full width.
class SetupStepFrame : public QWidget {
public:
    explicit SetupStepFrame(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    // Empty: no subtitle and no space for it.
    void setSubtitle(const QString &subtitle);
    QVBoxLayout *body() const { return body_; }
    DirectedText *titleView() const { return title_; }
    DirectedText *subtitleView() const { return subtitle_; }

private:
    DirectedText *title_ = nullptr;
    QWidget *subtitleBox_ = nullptr;
    DirectedText *subtitle_ = nullptr;
    QVBoxLayout *body_ = nullptr;
};

// A pill-shaped toggle: selected, filled and bordered in the brand colour with the label in onBrand; else the
// surface with the border colour and the main ink. A change between the two animates over 200 ms while shown.
// Checkable: a tap flips it and reports `clicked`; the owner sets it back from its state.
class SetupChoiceChip : public QAbstractButton {
public:
    explicit SetupChoiceChip(const QString &label = QString(), QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // 0 unselected .. 1 selected, as drawn now.
    double selectedness() const { return shown_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(bool selected);
    double shown_ = 0;
    QVariantAnimation *change_ = nullptr;
};

// A bordered tile that leads on: the icon in the brand colour, the title (heading) over the subtitle (meta,
// inkSoft), and a chevron towards the reading end. A disabled tile looks the same and ignores taps; Enter and
// Space press it.
class SetupOptionTile : public QAbstractButton {
public:
    SetupOptionTile(MaterialIcon icon, QWidget *parent = nullptr);
    void setTexts(const QString &title, const QString &subtitle);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    IconView *icon_ = nullptr;
    DirectedText *title_ = nullptr;
    DirectedText *subtitle_ = nullptr;
    IconView *chevron_ = nullptr;
    bool hovered_ = false;
};

} // namespace orvik
