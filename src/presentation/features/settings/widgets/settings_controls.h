#pragma once

#include "core/theme/rudodaza_colors.h"
#include "core/theme/theme_tokens.h"
#include "presentation/shared/theme/material_icon.h"

#include <QAbstractButton>
#include <QLayout>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvik {

class AppLocalizations;

class DirectedText;
class IconView;

// A row of items that wraps onto further rows, laid out from the page's start edge.
// A box drawn with a hairline: the outline sits on whole pixels.
inline QRectF hairlineBox(const QRect &rect)
{
    const double half = tokens::size::hairline / 2.0;
    return QRectF(rect).adjusted(half, half, -half, -half);
}

// Gives the button the glyph in the palette's ink, and again whenever the palette or the style changes, so a
// theme switch never leaves the old theme's ink on it.
void styleIcon(QAbstractButton *button, const MaterialIcon &glyph, QColor RudodazaColors::*ink, int size);

// The catalogue texts a widget shows. Each setter runs at once and again when the language changes, so a
// switch changes texts only: every widget, value, caret, selection and scroll position stays as it was.
class Retranslation : public QObject {
public:
    using Setter = std::function<void(const AppLocalizations &)>;
    explicit Retranslation(QWidget *owner);
    void add(Setter set);
    // Runs on a language change only, for what is set from the catalogue elsewhere first.
    void addOnSwitch(Setter set) { setters_ << std::move(set); }
    void retranslate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *owner_;
    QList<Setter> setters_;
};

class WrapLayout : public QLayout {
public:
    WrapLayout(QWidget *parent, int spacing, int runSpacing);
    ~WrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> items_;
    int spacing_;
    int runSpacing_;
};

// A selectable chip: the choice, filter, weekday and section chips of the settings page.
class SettingsChip : public QAbstractButton {
public:
    SettingsChip(const QString &label, bool showCheck, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool showCheck_;
};

// A painted on/off switch.
class ToggleSwitch : public QAbstractButton {
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A switch with its title (and a subtitle) beside it; the whole row toggles it.
class SwitchRow : public QWidget {
public:
    SwitchRow(const QString &title, const QString &subtitle, std::optional<MaterialIcon> icon = std::nullopt,
              QWidget *parent = nullptr);
    ToggleSwitch *toggle() const { return switch_; }
    DirectedText *title() const { return title_; }
    DirectedText *subtitle() const { return subtitle_; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    DirectedText *title_ = nullptr;
    DirectedText *subtitle_ = nullptr;
    ToggleSwitch *switch_ = nullptr;
};

// The frame of one settings card: the icon on its tile, the title, the body below.
class SettingsCard : public QWidget {
public:
    SettingsCard(const MaterialIcon &icon, const QString &title, QWidget *body,
                 std::optional<QColor> accent = std::nullopt, QWidget *parent = nullptr);
    QString titleText() const;
    void setTitle(const QString &title);
    // The icon in the accent on the accent at 12 %; none: the brand on its tint.
    void setAccent(std::optional<QColor> accent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DirectedText *title_ = nullptr;
    QWidget *tile_ = nullptr;
    IconView *glyph_ = nullptr;
    std::optional<QColor> accent_;
};

// A box in a ground of the palette with a 1 px line and rounded corners.
class SettingsTintBox : public QWidget {
public:
    SettingsTintBox(QColor RudodazaColors::*ground, QColor RudodazaColors::*line, int radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor RudodazaColors::*ground_;
    QColor RudodazaColors::*line_;
    int radius_;
};

// A caption above a choice editor (bodyStrong, ink).
QLabel *settingsCaption(const QString &text, QWidget *parent);
// A help line (meta in the given ink).
DirectedText *settingsHelpLine(const QString &text, QColor RudodazaColors::*ink, QWidget *parent);

} // namespace orvik
