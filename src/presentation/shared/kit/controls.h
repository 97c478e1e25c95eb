#pragma once

#include "core/theme/rudodaza_theme.h"
#include "presentation/shared/theme/material_icon.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QPainter;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QVBoxLayout;

namespace orvik {

using InkRole = QColor RudodazaColors::*;
using StyleRole = TextStyle RudodazaText::*;

// A failure inside a shared control goes to the application's error reporting (the log, and the crash
// reports through it) under the control's name and what it was doing; the user sees nothing.
void reportKitError(const QString &library, const QString &context, std::exception_ptr error);

// A glyph of the icon font painted in an ink of the palette (or a fixed colour), mirrored in a
// right-to-left page when the glyph asks for it.
class IconView : public QWidget {
public:
    IconView(MaterialIcon icon, int size, InkRole ink, QWidget *parent = nullptr);
    void setIcon(const MaterialIcon &icon);
    void setColour(std::optional<QColor> colour);
    QColor colour() const;
    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MaterialIcon icon_;
    int size_;
    InkRole ink_;
    std::optional<QColor> fixed_;
};

// Paints the ring of a circular progress indicator turned to the angle.
void paintSpinner(QPainter &painter, const QRectF &box, double stroke, const QColor &colour, int angle);

// A circular progress indicator that turns while shown.
class SpinnerView : public QWidget {
public:
    SpinnerView(int size, double stroke, InkRole ink, QWidget *parent = nullptr, int inset = 0);
    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int size_;
    double stroke_;
    InkRole ink_;
    int inset_;
    int angle_ = 0;
    QTimer *turn_ = nullptr;
};

// The lines of a text at a width, wrapped at words (anywhere when a word is too long): at most maxLines
// (0: any), the last one cut with an ellipsis.
QList<QString> directedLines(const QString &text, const QFont &font, Qt::LayoutDirection direction, double width,
                             int maxLines);
// Paints lines from the box's top, each in the text's direction and aligned to the page's start (or centred).
void paintDirectedLines(QPainter &painter, const QRectF &box, const QList<QString> &lines, const QFont &font,
                        Qt::LayoutDirection direction, bool pageRtl, bool centred = false);

// A text in a style and an ink of the type scale and palette, never taken for rich text. Directed (the
// default), it is laid out in its own reading direction by the majority of its letters (the page's when
// it has none) but still aligned to the page's start, so a Latin name in a Persian page reads left to
// right at the right edge. At most maxLines lines (0: any), the last cut with an ellipsis.
class DirectedText : public QWidget {
public:
    explicit DirectedText(const QString &text = QString(), QWidget *parent = nullptr,
                          StyleRole style = &RudodazaText::body, InkRole ink = &RudodazaColors::ink);

    QString text() const { return text_; }
    void setText(const QString &text);
    void setTextStyle(StyleRole style, InkRole ink);
    void setMaxLines(int lines);
    // Off: laid out in the page's direction, as plain text.
    void setDirected(bool directed);
    void setCentred(bool centred);
    // The direction the text is laid out in.
    Qt::LayoutDirection textDirection() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont textFont() const;
    // the lines of the text at the width, the last one elided when cut
    QList<QString> linesFor(double width) const;

    QString text_;
    StyleRole style_;
    InkRole ink_;
    int maxLines_ = 0;
    bool directed_ = true;
    bool centred_ = false;
};

// One line of text shrunk to fit the width it is given, never enlarged.
class ScaleDownLabel : public QWidget {
public:
    explicit ScaleDownLabel(const QString &text = QString(), QWidget *parent = nullptr,
                            StyleRole style = &RudodazaText::body, InkRole ink = &RudodazaColors::ink);
    QString text() const { return text_; }
    void setText(const QString &text);
    void setTextStyle(StyleRole style, InkRole ink);
    void setColour(std::optional<QColor> colour);
    void setAlignment(Qt::Alignment alignment);
    // The factor the text is drawn at in the current width (1 when it fits).
    double scale() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    QString text_;
    StyleRole style_;
    InkRole ink_;
    std::optional<QColor> fixed_;
    Qt::Alignment alignment_ = Qt::AlignLeading | Qt::AlignVCenter;
};

// Keeps a field's digits Latin: Persian and Arabic-Indic digits typed or pasted become 0-9 in place, the
// caret where it was.
class LatinDigitsValidator : public QValidator {
public:
    explicit LatinDigitsValidator(QObject *parent = nullptr) : QValidator(parent) { }
    State validate(QString &input, int &pos) const override;
};
void applyLatinDigits(QLineEdit *edit);

// The standard text field: a label above, the field in its painted outline (1 px borderStrong; 1.5 px
// brand with focus; 1.5 px danger with an error; 2 px danger with both), then the helper or the error
// (wrapping up to six lines). A changed text clears the error; Enter in a single-line field submits.
// Object names, for a field named n: "nLabel", "nField", "nHelper", "nError".
class AppTextField : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString name = QStringLiteral("text");
        QString label;
        QString hintText;
        QString helperText;
        QString errorText;
        std::optional<MaterialIcon> prefixIcon;
        QString prefixText;
        QToolButton *suffix = nullptr; // the trailing icon button, taken over
        QString suffixText;
        int maxLines = 1;
        int maxLength = 0; // 0: no limit
        Qt::InputMethodHints inputHints = Qt::ImhNone;
        Qt::Alignment textAlign = Qt::AlignLeading;
        std::optional<Qt::LayoutDirection> textDirection;
        bool obscureText = false;
        bool enabled = true;
        bool latinDigits = false;
        // the field's check: an error text for a value, empty when it passes
        std::function<QString(const QString &)> validator;
    };

    explicit AppTextField(const Args &args, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setLabel(const QString &text);
    void setHint(const QString &text);
    void setHelper(const QString &text);
    void setError(const QString &text);
    QString error() const { return error_; }
    void setObscured(bool obscured);
    // Runs the validator, shows its answer; true when it passes.
    bool validate();

    QLineEdit *lineEdit() const { return line_; }
    QPlainTextEdit *textEdit() const { return multi_; }
    QWidget *editor() const;
    QLabel *labelView() const { return label_; }
    QLabel *errorView() const { return errorLabel_; }
    // The box the outline is painted around.
    QWidget *fieldBox() const { return box_; }
    // The outline now: its width and colour.
    double outlineWidth() const;
    QColor outlineColour() const;

signals:
    void changed(const QString &text);
    void submitted(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edited();
    Args args_;
    QString error_;
    QLabel *label_ = nullptr;
    QWidget *box_ = nullptr;
    QLineEdit *line_ = nullptr;
    QPlainTextEdit *multi_ = nullptr;
    QLabel *helper_ = nullptr;
    QLabel *errorLabel_ = nullptr;
};

// The filled button: the label (and the icon before it); while busy it is disabled and a 20 × 20 spinner
// in onBrand stands in for the label (with an icon: for the icon, the label left empty). Enter presses it.
class PrimaryButton : public QPushButton {
    Q_OBJECT
public:
    // brand: brand fill, onBrand label; danger: danger fill, onDanger label; tonal: brandTint fill,
    // brandOnTint label.
    enum class Tone { brand, danger, tonal };
    explicit PrimaryButton(const QString &label = QString(), QWidget *parent = nullptr,
                           std::optional<MaterialIcon> icon = std::nullopt);
    explicit PrimaryButton(QWidget *parent) : PrimaryButton(QString(), parent) { }
    void setMaterialIcon(std::optional<MaterialIcon> icon);
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    void setTone(Tone tone);
    Tone tone() const { return tone_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<MaterialIcon> icon_;
    Tone tone_ = Tone::brand;
    bool busy_ = false;
    int angle_ = 0;
    QTimer *spin_ = nullptr;
};

// The outlined button: the label, with the icon before it when one is given. Enter presses it. Danger:
// a danger outline with the label and icon in dangerDeep. Busy: disabled, a turning ring of the icon's
// size in place of the icon.
class SecondaryButton : public QPushButton {
public:
    explicit SecondaryButton(const QString &label = QString(), QWidget *parent = nullptr,
                             std::optional<MaterialIcon> icon = std::nullopt, int iconSize = 18);
    void setDanger(bool danger);
    bool danger() const { return danger_; }
    void setBusy(bool busy);
    bool busy() const { return busy_; }

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void redrawIcon();
    std::optional<MaterialIcon> icon_;
    int iconSize_;
    bool danger_ = false;
    bool busy_ = false;
    int angle_ = 0;
    QTimer *spin_ = nullptr;
};

// A text button (no fill, no outline) with an optional icon before the label.
class TextButton : public QPushButton {
public:
    explicit TextButton(const QString &label = QString(), QWidget *parent = nullptr,
                        std::optional<MaterialIcon> icon = std::nullopt, int iconSize = 18);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void redrawIcon();
    std::optional<MaterialIcon> icon_;
    int iconSize_;
};

// A drop-down whose opener is the icon font's "expand_more" inside the field's rounded outline, in place of the
// style's square button, which the application's rounded field outline cuts through.
class FieldDropDown : public QComboBox {
public:
    explicit FieldDropDown(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// An icon button whose action is asynchronous: while it runs the button is disabled and a spinner stands
// in for the icon; a failure is reported (never shown) and the button is idle again.
class AsyncIconButton : public QToolButton {
public:
    using Action = std::function<QCoro::Task<>()>;
    AsyncIconButton(MaterialIcon icon, Action onPressed, const QString &tooltip = QString(), QWidget *parent = nullptr);
    bool running() const { return running_; }
    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> run();
    MaterialIcon icon_;
    Action onPressed_;
    bool running_ = false;
    int angle_ = 0;
    QTimer *spin_ = nullptr;
};

// A surface box with a 1 px border and corners of 16 around its child; with a tap action it reacts to
// hover and press.
class AppCard : public QWidget {
public:
    explicit AppCard(QWidget *child, QWidget *parent = nullptr, QMargins insets = QMargins(16, 16, 16, 16),
                     std::function<void()> onTap = {}, std::optional<QColor> colour = std::nullopt,
                     QMargins margin = QMargins());
    bool tappable() const { return static_cast<bool>(onTap_); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> onTap_;
    std::optional<QColor> colour_;
    QMargins margin_;
    bool hovered_ = false;
    bool pressed_ = false;
};

// A large tile of a grid of actions: the icon in a tinted box at the top, the title (two lines at most)
// at the bottom; a button to assistive technology.
class ActionTile : public QAbstractButton {
public:
    ActionTile(MaterialIcon icon, const QString &title, std::function<void()> onTap, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *iconBox_ = nullptr;
};

// A row of a list: leading, the title (directed for names and free texts) with an optional subtitle,
// and trailing; tappable only with a tap action.
class ListRow : public QWidget {
public:
    struct Args {
        QString title;
        bool directed = false;
        int maxLines = 1;
        QWidget *leading = nullptr;
        QWidget *subtitle = nullptr;
        QWidget *trailing = nullptr;
        std::function<void()> onTap;
        QMargins insets = QMargins(16, 16, 16, 16);
    };
    explicit ListRow(const Args &args, QWidget *parent = nullptr);
    DirectedText *title() const { return title_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    DirectedText *title_ = nullptr;
    std::function<void()> onTap_;
    bool hovered_ = false;
    bool pressed_ = false;
};

// A section's title with an optional icon and subtitle; an action button only when both its label and
// its action are given.
class SectionHeader : public QWidget {
public:
    struct Args {
        QString title;
        QString subtitle;
        std::optional<MaterialIcon> icon;
        QString actionLabel;
        std::function<void()> onAction;
        bool compact = false;
    };
    explicit SectionHeader(const Args &args, QWidget *parent = nullptr);
    QPushButton *actionButton() const { return action_; }

private:
    QPushButton *action_ = nullptr;
};

// A plain-text label in a style and an ink that follow the theme.
QLabel *styledLabel(QWidget *parent, const QString &text, StyleRole style, InkRole ink, bool wrap = true);

} // namespace orvik
