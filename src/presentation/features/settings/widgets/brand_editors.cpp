#include "presentation/features/settings/widgets/brand_editors.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/rudodaza_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/color_hex.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/brand_rules.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/images/r2_image.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QBitmap>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr double kSwatchPencilOpacity = 0.8;

MaterialIcon brandGlyph(const char *name, AppFonts::IconStyle style = AppFonts::IconStyle::regular)
{
    return MaterialIcon{QString::fromLatin1(name), style};
}

QColor markOn(const QColor &ground, double opacity = 1.0)
{
    QColor mark = isLightColour(ground) ? QColor(Qt::black) : QColor(Qt::white);
    mark.setAlphaF(opacity);
    return mark;
}

// The page's start edge as an absolute alignment (for a left-to-right text inside a right-to-left page).
Qt::Alignment startEdgeOf(const QWidget *widget)
{
    return widget->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

QVBoxLayout *brandColumn(QWidget *box)
{
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// The logo tile: sunken, bordered, its content clipped to the rounded corners.
class LogoTile : public QWidget {
public:
    explicit LogoTile(QWidget *parent) : QWidget(parent) { setFixedSize(tokens::size::thumbnail, tokens::size::thumbnail); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &c = Theme::mc(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c.borderStrong, tokens::size::hairline));
        p.setBrush(c.surfaceSunken);
        p.drawRoundedRect(hairlineBox(rect()), tokens::radius::lg, tokens::radius::lg);
    }
};

// The brand colour's circle.
class BrandCircle : public QWidget {
public:
    explicit BrandCircle(QWidget *parent) : QWidget(parent) { setFixedSize(tokens::size::tile, tokens::size::tile); }
    void setFill(const QColor &fill)
    {
        fill_ = fill;
        update();
    }
    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::mc(this).borderStrong, tokens::size::hairline));
        p.setBrush(fill_);
        p.drawEllipse(hairlineBox(rect()));
    }

private:
    QColor fill_;
};

QPushButton *textAction(const QString &label, const QString &name, QWidget *parent)
{
    auto *button = new TextButton(label, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// --- the colour dialog ---

PresetCircle::PresetCircle(const QColor &colour, const QString &name, bool current, QWidget *parent)
    : QAbstractButton(parent), colour_(colour)
{
    setFixedSize(tokens::size::touchTarget, tokens::size::touchTarget);
    setCheckable(true);
    setChecked(current);
    setAccessibleName(name);
    setToolTip(name.toHtmlEscaped());
    setCursor(Qt::PointingHandCursor);
}

void PresetCircle::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double ring = isChecked() ? tokens::stroke::ring : double(tokens::size::hairline);
    p.setPen(QPen(isChecked() ? c.ink : c.borderStrong, ring));
    p.setBrush(colour_);
    p.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    if (isChecked()) {
        constexpr int side = tokens::size::mark;
        const QRect mark((width() - side) / 2, (height() - side) / 2, side, side);
        brandGlyph("check").icon(markOn(colour_), side).paint(&p, mark);
    }
}

QCoro::Task<std::optional<QColor>> PresetColourDialog::ask(QWidget *context, std::optional<QColor> current)
{
    const auto l10n = AppLocalizations::of(context);
    const int chosen = currentPresetIndex(current);
    auto *panel = new QWidget(context);
    panel->setObjectName(QStringLiteral("colourDialog"));
    panel->setAutoFillBackground(true);
    QPalette ground = panel->palette();
    ground.setColor(QPalette::Window, Theme::mc(context).surface);
    panel->setPalette(ground);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::lg);
    column->setSpacing(tokens::space::lg);
    auto *title = new DirectedText(l10n->colourDialogTitle(), panel, &RudodazaText::heading, &RudodazaColors::ink);
    column->addWidget(title);

    auto *presets = new QWidget(panel);
    presets->setObjectName(QStringLiteral("colourDialog:presets"));
    presets->setFixedWidth(tokens::size::pane);
    auto *wrap = new WrapLayout(presets, tokens::space::md, tokens::space::md);
    ModalLayer &layer = ModalLayer::of(context);
    QPointer<QWidget> guard(panel);
    const QList<PresetColour> all = presetColours(*l10n);
    for (int i = 0; i < all.size(); ++i) {
        auto *circle = new PresetCircle(all.at(i).colour, all.at(i).name, i == chosen, presets);
        circle->setObjectName(QStringLiteral("colourDialog:preset:%1").arg(i));
        wrap->addWidget(circle);
        const QColor colour = all.at(i).colour;
        QObject::connect(circle, &QAbstractButton::clicked, panel, [guard, &layer, colour, circle, i, chosen] {
            // a circle stays as it is drawn until the dialog closes
            circle->setChecked(i == chosen);
            if (guard)
                layer.close(guard, QVariant(colour));
        });
    }
    column->addWidget(presets);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new TextButton(l10n->settingsCancel(), panel);
    cancel->setObjectName(QStringLiteral("colourDialog:cancel"));
    QObject::connect(cancel, &QPushButton::clicked, panel, [guard, &layer] {
        if (guard)
            layer.close(guard, std::nullopt);
    });
    actions->addWidget(cancel);
    column->addLayout(actions);

    auto shown = showModalPanel(context, panel);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->canConvert<QColor>())
        co_return std::nullopt;
    co_return answer->value<QColor>();
}

// --- swatches and status colours ---

ColourSwatch::ColourSwatch(const QColor &colour, bool enabled, const QString &label, std::function<void()> onTap,
                           QWidget *parent)
    : QAbstractButton(parent), colour_(colour)
{
    setFixedSize(tokens::size::swatchWidth, tokens::size::swatchHeight);
    setEnabled(enabled);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [onTap] {
        if (onTap)
            onTap();
    });
}

void ColourSwatch::setColour(const QColor &colour)
{
    colour_ = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::mc(this).borderStrong, tokens::size::hairline));
    p.setBrush(colour_);
    p.drawRoundedRect(hairlineBox(rect()), tokens::radius::xs, tokens::radius::xs);
    if (!showsPencil())
        return;
    constexpr int side = tokens::size::iconXxs;
    const QRect pencil((width() - side) / 2, (height() - side) / 2, side, side);
    brandGlyph("edit").icon(markOn(colour_, kSwatchPencilOpacity), side).paint(&p, pencil);
}

StatusColourEditor::StatusColourEditor(Args args, QWidget *parent) : QWidget(parent), args_(std::move(args))
{
    auto *texts = new Retranslation(this);
    QVBoxLayout *column = brandColumn(this);
    DirectedText *help = settingsHelpLine(QString(), &RudodazaColors::inkMuted, this);
    column->addWidget(help);
    texts->add([this, help](const AppLocalizations &) { help->setText(args_.help ? args_.help() : QString()); });
    column->addSpacing(tokens::space::xs);
    auto *grid = new QWidget(this);
    auto *layout = new AdaptiveFieldGrid(grid, tokens::size::fieldColumn, tokens::space::lg, 0);
    for (const QString &code : args_.codes) {
        auto *row = new QWidget(grid);
        row->setObjectName(QStringLiteral("statusColour:") + code);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, tokens::space::xxs, 0, tokens::space::xxs);
        line->setSpacing(tokens::space::md);
        auto *swatch = new ColourSwatch(effective(code), false, QString(), [this, code] { choose(code); }, row);
        swatch->setObjectName(QStringLiteral("statusColour:swatch:") + code);
        line->addWidget(swatch);
        auto *name = new DirectedText(QString(), row, &RudodazaText::body, &RudodazaColors::ink);
        line->addWidget(name, 1, Qt::AlignVCenter);
        auto *reset = new QToolButton(row);
        reset->setObjectName(QStringLiteral("statusColour:reset:") + code);
        reset->setAutoRaise(true);
        styleIcon(reset, brandGlyph("refresh"), &RudodazaColors::inkMuted, tokens::size::iconSm);
        texts->add([this, code, swatch, name, reset](const AppLocalizations &t) {
            const QString label = args_.label(code);
            swatch->setAccessibleName(t.colourFor(label));
            name->setText(label);
            reset->setToolTip(t.colourResetToDefaults().toHtmlEscaped());
            reset->setAccessibleName(t.colourResetToDefaults());
        });
        connect(reset, &QToolButton::clicked, this, [this, code] {
            if (args_.onColour)
                args_.onColour(code, std::nullopt);
        });
        line->addWidget(reset);
        layout->addWidget(row);
        swatches_.insert(code, swatch);
        resets_.insert(code, reset);
    }
    column->addWidget(grid);
    auto *resetAll = new TextButton(QString(), this, brandGlyph("restart_alt"), tokens::size::iconSm);
    texts->add([resetAll](const AppLocalizations &t) { resetAll->setText(t.colourResetToDefaults()); });
    resetAll->setObjectName(QStringLiteral("statusColour:resetAll"));
    connect(resetAll, &QPushButton::clicked, this, [this] {
        if (args_.onResetAll)
            args_.onResetAll();
    });
    column->addWidget(resetAll, 0, Qt::AlignLeading);
    resetAll_ = resetAll;
    refresh({}, false);
}

QColor StatusColourEditor::effective(const QString &code) const
{
    return args_.colour(colours_, code);
}

ColourSwatch *StatusColourEditor::swatch(const QString &code) const
{
    return swatches_.value(code);
}

QAbstractButton *StatusColourEditor::rowReset(const QString &code) const
{
    return resets_.value(code);
}

void StatusColourEditor::refresh(const QMap<QString, QString> &colours, bool canEdit)
{
    colours_ = colours;
    for (const QString &code : args_.codes) {
        swatches_.value(code)->setColour(effective(code));
        swatches_.value(code)->setEnabled(canEdit);
        resets_.value(code)->setVisible(canEdit && colours_.contains(code));
    }
    resetAll_->setVisible(canEdit && !colours_.isEmpty());
}

void StatusColourEditor::choose(const QString &code)
{
    QPointer<StatusColourEditor> self(this);
    auto picking = [](QPointer<StatusColourEditor> editor, QString which, QColor current) -> QCoro::Task<> {
        auto asking = PresetColourDialog::ask(editor, current);
        const std::optional<QColor> picked = co_await std::move(asking);
        if (!editor || !picked)
            co_return;
        if (editor->args_.onColour)
            editor->args_.onColour(which, colorToHex(*picked));
    };
    fireAndForget(picking(self, code, effective(code)), QStringLiteral("Settings"), QStringLiteral("status colour"));
}

// --- the brand card ---

BrandingEditor::BrandingEditor(Actions actions, QWidget *parent) : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("brandingEditor"));
    auto *texts = new Retranslation(this);
    QVBoxLayout *column = brandColumn(this);
    DirectedText *description = settingsHelpLine(QString(), &RudodazaColors::inkMuted, this);
    column->addWidget(description);
    column->addSpacing(tokens::space::lg);
    QLabel *logoCaption = settingsCaption(QString(), this);
    column->addWidget(logoCaption);
    column->addSpacing(tokens::space::xs);

    auto *logoRow = new QHBoxLayout;
    logoRow->setSpacing(tokens::space::lg);
    auto *tile = new LogoTile(this);
    tile->setObjectName(QStringLiteral("brand:logoTile"));
    tileStack_ = new QStackedLayout(tile);
    tileStack_->setContentsMargins(tokens::size::hairline, tokens::size::hairline, tokens::size::hairline,
                                   tokens::size::hairline);
    tileSpinner_ = new QWidget(tile);
    auto *spinnerBox = new QVBoxLayout(tileSpinner_);
    spinnerBox->addWidget(new SpinnerView(tokens::size::mark, tokens::stroke::spinner, &RudodazaColors::brand, tileSpinner_), 0, Qt::AlignCenter);
    tileIcon_ = new QWidget(tile);
    auto *iconBox = new QVBoxLayout(tileIcon_);
    iconBox->addWidget(new IconView(brandGlyph("image"), tokens::size::iconMd, &RudodazaColors::inkMuted, tileIcon_),
                       0, Qt::AlignCenter);
    const QSize inner(tokens::size::thumbnail - 2 * tokens::size::hairline,
                      tokens::size::thumbnail - 2 * tokens::size::hairline);
    logoImage_ = new R2Image(std::nullopt, inner, ImageFit::contain, tile);
    logoImage_->setObjectName(QStringLiteral("brand:logo"));
    QBitmap mask(inner);
    mask.fill(Qt::color0);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.setBrush(Qt::color1);
        m.setPen(Qt::NoPen);
        m.drawRoundedRect(QRect(QPoint(0, 0), inner), tokens::radius::lg - tokens::size::hairline, tokens::radius::lg - tokens::size::hairline);
    }
    logoImage_->setMask(mask);
    tileStack_->addWidget(tileSpinner_);
    tileStack_->addWidget(tileIcon_);
    tileStack_->addWidget(logoImage_);
    logoRow->addWidget(tile);
    logoStatus_ = styledLabel(this, QString(), &RudodazaText::body, &RudodazaColors::ink);
    logoStatus_->setObjectName(QStringLiteral("brand:logoStatus"));
    logoRow->addWidget(logoStatus_, 1);
    upload_ = textAction(QString(), QStringLiteral("brand:upload"), this);
    connect(upload_, &QPushButton::clicked, this, [this] {
        if (actions_.uploadLogo)
            actions_.uploadLogo();
    });
    logoRow->addWidget(upload_);
    logoReset_ = textAction(QString(), QStringLiteral("brand:logoReset"), this);
    connect(logoReset_, &QPushButton::clicked, this, [this] {
        if (actions_.removeLogo)
            actions_.removeLogo();
    });
    logoRow->addWidget(logoReset_);
    column->addLayout(logoRow);
    column->addSpacing(tokens::space::xl);

    auto *colourRow = new QHBoxLayout;
    colourRow->setSpacing(tokens::space::lg);
    auto *circle = new BrandCircle(this);
    circle->setObjectName(QStringLiteral("brand:circle"));
    circle_ = circle;
    colourRow->addWidget(circle);
    colourText_ = styledLabel(this, QString(), &RudodazaText::heading, &RudodazaColors::ink);
    colourText_->setObjectName(QStringLiteral("brand:colourText"));
    colourRow->addWidget(colourText_, 1);
    choose_ = textAction(QString(), QStringLiteral("brand:choose"), this);
    connect(choose_, &QPushButton::clicked, this, [this] {
        if (actions_.chooseColour)
            actions_.chooseColour();
    });
    colourRow->addWidget(choose_);
    colourReset_ = textAction(QString(), QStringLiteral("brand:colourReset"), this);
    connect(colourReset_, &QPushButton::clicked, this, [this] {
        if (actions_.resetColour)
            actions_.resetColour();
    });
    colourRow->addWidget(colourReset_);
    column->addLayout(colourRow);
    column->addSpacing(tokens::space::xl);

    QLabel *languageCaption = settingsCaption(QString(), this);
    column->addWidget(languageCaption);
    column->addSpacing(tokens::space::xs);
    auto *languageRow = new QHBoxLayout;
    languageRow->setSpacing(tokens::space::md);
    languageRow->addWidget(new IconView(brandGlyph("translate"), tokens::size::iconSm, &RudodazaColors::inkMuted, this));
    language_ = new QComboBox(this);
    language_->setObjectName(QStringLiteral("brand:language"));
    language_->addItem(QString(), QString());
    language_->addItem(QString(), QStringLiteral("en"));
    language_->addItem(QString(), QStringLiteral("fa"));
    connect(language_, &QComboBox::activated, this, [this](int index) {
        if (actions_.chooseLanguage)
            actions_.chooseLanguage(index < 0 ? QString() : language_->itemData(index).toString());
    });
    languageRow->addWidget(language_, 1);
    column->addLayout(languageRow);
    texts->add([this, description, logoCaption, languageCaption](const AppLocalizations &t) {
        description->setText(t.brandDescription());
        logoCaption->setText(t.brandLogo());
        logoReset_->setText(t.brandReset());
        choose_->setText(t.brandChoose());
        colourReset_->setText(t.brandReset());
        languageCaption->setText(t.brandDefaultLanguage());
        language_->setItemText(0, t.brandRegionDefault());
        language_->setItemText(1, t.settingOptionEnglish());
        language_->setItemText(2, t.settingOptionPersian());
    });
    setValues(values_);
}

void BrandingEditor::setValues(const Values &values)
{
    values_ = values;
    const auto l10n = AppLocalizations::of(this);
    const bool hasLogo = !values.logo.isEmpty();
    logoLook_ = values.logoUploading ? LogoLook::uploading : hasLogo ? LogoLook::picture : LogoLook::none;
    if (hasLogo)
        logoImage_->setStoredUrl(values.logo);
    tileStack_->setCurrentWidget(logoLook_ == LogoLook::uploading ? tileSpinner_
                                     : logoLook_ == LogoLook::picture ? static_cast<QWidget *>(logoImage_)
                                                                      : tileIcon_);
    logoStatus_->setText(hasLogo ? l10n->brandLogoSet() : l10n->brandNoLogo());
    upload_->setText(hasLogo ? l10n->brandReplace() : l10n->brandUpload());
    upload_->setVisible(values.canEdit);
    upload_->setEnabled(!values.logoUploading);
    logoReset_->setVisible(values.canEdit && hasLogo);

    const std::optional<QColor> brand = colorFromHex(values.brandColour);
    static_cast<BrandCircle *>(circle_)->setFill(brand.value_or(Theme::mc(this).brand));
    if (brand) {
        // colour text reads left to right in a right-to-left page too, at the page's start
        colourText_->setLayoutDirection(Qt::LeftToRight);
        colourText_->setAlignment(startEdgeOf(this) | Qt::AlignVCenter | Qt::AlignAbsolute);
        colourText_->setText(values.brandColour);
    } else {
        colourText_->unsetLayoutDirection();
        colourText_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        colourText_->setText(l10n->brandDefaultColour());
    }
    choose_->setVisible(values.canEdit);
    colourReset_->setVisible(values.canEdit && brand.has_value());

    QSignalBlocker quiet(language_);
    const int index = language_->findData(values.defaultLanguage);
    language_->setCurrentIndex(index < 0 ? 0 : index);
    language_->setEnabled(values.canEdit);
}

QString BrandingEditor::logoStatus() const
{
    return logoStatus_->text();
}

QString BrandingEditor::colourText() const
{
    return colourText_->text();
}

QColor BrandingEditor::circleColour() const
{
    return static_cast<BrandCircle *>(circle_)->fill();
}

// --- the booking link ---

BookingLinkRow::BookingLinkRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bookingLinkRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::md, tokens::space::tight, tokens::space::md, tokens::space::tight);
    row->setSpacing(tokens::space::xs);
    text_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft, false);
    text_->setObjectName(QStringLiteral("bookingLink:text"));
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // an address reads left to right whatever the page's direction
    text_->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(text_, 1);
    auto *copy = new QToolButton(this);
    copy->setObjectName(QStringLiteral("bookingLink:copy"));
    copy->setAutoRaise(true);
    styleIcon(copy, brandGlyph("content_copy"), &RudodazaColors::inkMuted, tokens::size::iconSm);
    (new Retranslation(this))->add([copy](const AppLocalizations &t) {
        copy->setToolTip(t.bookingLinkCopy().toHtmlEscaped());
        copy->setAccessibleName(t.bookingLinkCopy());
    });
    connect(copy, &QToolButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(link());
        // the notice follows once the copy is done, and only while the row is still shown
        QPointer<BookingLinkRow> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible())
                showAppNotice(self, AppLocalizations::of(self)->bookingLinkCopied());
        });
    });
    row->addWidget(copy);
    copy_ = copy;
}

void BookingLinkRow::setLink(const QString &link)
{
    text_->setAlignment(startEdgeOf(this) | Qt::AlignVCenter | Qt::AlignAbsolute);
    text_->setText(link);
}

QString BookingLinkRow::link() const
{
    return text_->text();
}

void BookingLinkRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::mc(this).surfaceSunken);
    p.drawRoundedRect(rect(), tokens::radius::lg, tokens::radius::lg);
}

// --- link cards ---

QString asButtonLabel(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QWidget *linkCardBody(std::function<QString(const AppLocalizations &)> title,
                      std::function<QString(const AppLocalizations &)> help, std::function<void()> onOpen,
                      QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *texts = new Retranslation(body);
    QVBoxLayout *column = brandColumn(body);
    if (help) {
        DirectedText *line = settingsHelpLine(QString(), &RudodazaColors::inkMuted, body);
        texts->add([line, help](const AppLocalizations &t) { line->setText(help(t)); });
        column->addWidget(line);
        column->addSpacing(tokens::space::xs);
    }
    auto *open = new SecondaryButton(QString(), body, brandGlyph("open_in_new"), tokens::size::iconSm);
    texts->add([open, title](const AppLocalizations &t) { open->setText(asButtonLabel(title(t))); });
    open->setObjectName(QStringLiteral("linkCard:open"));
    QObject::connect(open, &QPushButton::clicked, body, [onOpen] {
        if (onOpen)
            onOpen();
    });
    column->addWidget(open, 0, Qt::AlignLeading);
    return body;
}

} // namespace orvik
