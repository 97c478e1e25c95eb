#pragma once

#include "core/theme/theme_tokens.h"

#include <QAbstractButton>
#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace orvik {

class AppLocalizations;

class DirectedText;
class R2Image;

// The colour dialog: the 16 presets as round buttons on the window's modal layer, the current one ringed
// and checked; the chosen preset, or none when cancelled or dismissed. No other colour can be entered.
struct PresetColourDialog {
    static QCoro::Task<std::optional<QColor>> ask(QWidget *context, std::optional<QColor> current);
};

// One preset of the colour dialog: a 44 px circle announced by the preset's name, checked when current.
class PresetCircle : public QAbstractButton {
public:
    PresetCircle(const QColor &colour, const QString &name, bool current, QWidget *parent = nullptr);
    QColor colour() const { return colour_; }
    QSize sizeHint() const override { return QSize(tokens::size::touchTarget, tokens::size::touchTarget); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
};

// A status's colour: a 40 × 30 box, with a pencil when it can be tapped.
class ColourSwatch : public QAbstractButton {
public:
    ColourSwatch(const QColor &colour, bool enabled, const QString &label, std::function<void()> onTap,
                 QWidget *parent = nullptr);
    void setColour(const QColor &colour);
    QColor colour() const { return colour_; }
    // Whether the pencil is drawn (only while enabled).
    bool showsPencil() const { return isEnabled(); }
    QSize sizeHint() const override { return QSize(tokens::size::swatchWidth, tokens::size::swatchHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
};

// The colours of one set of statuses; each change goes to the holder, which sends the map back.
class StatusColourEditor : public QWidget {
public:
    struct Args {
        std::function<QString()> help;
        QStringList codes;
        std::function<QString(const QString &)> label;
        // The colour a status shows with the clinic's colours of the map.
        std::function<QColor(const QMap<QString, QString> &colours, const QString &code)> colour;
        // A status's new colour ("#RRGGBB"), or none for its default again.
        std::function<void(const QString &code, const std::optional<QString> &colour)> onColour;
        std::function<void()> onResetAll;
    };
    StatusColourEditor(Args args, QWidget *parent = nullptr);

    // Shows the map, with or without the edit controls.
    void refresh(const QMap<QString, QString> &colours, bool canEdit);
    QColor effective(const QString &code) const;
    ColourSwatch *swatch(const QString &code) const;
    QAbstractButton *rowReset(const QString &code) const;
    QAbstractButton *resetAll() const { return resetAll_; }

private:
    void choose(const QString &code);

    Args args_;
    QMap<QString, QString> colours_;
    QMap<QString, ColourSwatch *> swatches_;
    QMap<QString, QAbstractButton *> resets_;
    QAbstractButton *resetAll_ = nullptr;
};

// The brand card's controls: the logo tile, the brand colour and the clinic's default language.
class BrandingEditor : public QWidget {
public:
    struct Values {
        bool canEdit = false;
        QString brandColour; // empty: none
        QString defaultLanguage; // "", "en" or "fa"
        QString logo; // empty: none
        bool logoUploading = false;
    };
    struct Actions {
        std::function<void()> chooseColour;
        std::function<void()> resetColour;
        std::function<void(const QString &code)> chooseLanguage;
        std::function<void()> uploadLogo;
        std::function<void()> removeLogo;
    };
    enum class LogoLook { uploading, picture, none };

    BrandingEditor(Actions actions, QWidget *parent = nullptr);
    void setValues(const Values &values);

    LogoLook logoLook() const { return logoLook_; }
    R2Image *logoImage() const { return logoImage_; }
    QString logoStatus() const;
    QString colourText() const;
    QColor circleColour() const;
    QPushButton *uploadButton() const { return upload_; }
    QPushButton *logoResetButton() const { return logoReset_; }
    QPushButton *chooseButton() const { return choose_; }
    QPushButton *colourResetButton() const { return colourReset_; }
    QComboBox *languageBox() const { return language_; }

private:
    Actions actions_;
    Values values_;
    LogoLook logoLook_ = LogoLook::none;
    QStackedLayout *tileStack_ = nullptr;
    QWidget *tileSpinner_ = nullptr;
    QWidget *tileIcon_ = nullptr;
    R2Image *logoImage_ = nullptr;
    QLabel *logoStatus_ = nullptr;
    QPushButton *upload_ = nullptr;
    QPushButton *logoReset_ = nullptr;
    QWidget *circle_ = nullptr;
    QLabel *colourText_ = nullptr;
    QPushButton *choose_ = nullptr;
    QPushButton *colourReset_ = nullptr;
    QComboBox *language_ = nullptr;
};

// The online booking link on one line, left to right, with a copy button.
class BookingLinkRow : public QWidget {
public:
    explicit BookingLinkRow(QWidget *parent = nullptr);
    void setLink(const QString &link);
    QString link() const;
    QAbstractButton *copyButton() const { return copy_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *text_ = nullptr;
    QAbstractButton *copy_ = nullptr;
};

// A text as a button label shows it: Qt takes a lone "&" as the mark of a keyboard shortcut.
QString asButtonLabel(QString text);

// The body of a card that opens another administration page: its help text, when given, above an outlined
// button labelled with the title.
QWidget *linkCardBody(std::function<QString(const AppLocalizations &)> title,
                      std::function<QString(const AppLocalizations &)> help, std::function<void()> onOpen,
                      QWidget *parent);

} // namespace orvik
