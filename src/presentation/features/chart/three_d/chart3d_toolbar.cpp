#include "presentation/features/chart/three_d/chart3d_toolbar.h"

#include "core/theme/theme_tokens.h"
#include "l10n/areas/chart_texts.h"
#include "presentation/features/chart/three_d/chart3d_controller.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace orvik {

namespace {

constexpr int kSliderSteps = 400; // tenths of a degree over 0 to 40

// A row that wraps its items onto further rows when the width runs out, in the widget's direction.
class WrapLayout final : public QLayout {
public:
    explicit WrapLayout(QWidget *parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~WrapLayout() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        QSize size;
        for (QLayoutItem *item : items_)
            size = size.expandedTo(item->minimumSize());
        return size;
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    int place(const QRect &rect, bool apply) const
    {
        const int gap = tokens::space::xs;
        const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
        int x = 0, y = 0, rowHeight = 0;
        QList<std::pair<QLayoutItem *, QRect>> row;
        const auto flush = [&] {
            for (auto &[item, box] : row) {
                QRect placed(box.x(), y + (rowHeight - box.height()) / 2, box.width(), box.height());
                if (rtl)
                    placed.moveLeft(rect.width() - placed.right() - 1);
                if (apply)
                    item->setGeometry(placed.translated(rect.topLeft()));
            }
            row.clear();
        };
        for (QLayoutItem *item : items_) {
            const QSize hint = item->sizeHint();
            if (x > 0 && x + hint.width() > rect.width()) {
                flush();
                y += rowHeight + gap;
                x = 0;
                rowHeight = 0;
            }
            row.append({item, QRect(x, 0, hint.width(), hint.height())});
            x += hint.width() + gap;
            rowHeight = std::max(rowHeight, hint.height());
        }
        flush();
        return y + rowHeight;
    }

    QList<QLayoutItem *> items_;
};

MaterialIcon toolbarGlyph(const char *name) { return MaterialIcon{QString::fromLatin1(name)}; }

QPushButton *toolbarChip(QWidget *parent, const QString &name, std::optional<MaterialIcon> icon = std::nullopt)
{
    auto *chip = new QPushButton(parent);
    chip->setObjectName(name);
    chip->setCheckable(true);
    chip->setMinimumHeight(tokens::size::chip);
    chip->setCursor(Qt::PointingHandCursor);
    Theme::follow(chip, [chip, icon] {
        const RudodazaColors &c = Theme::mc(chip);
        // a chosen chip is filled in the brand tint, as the other filter chips are
        chip->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: %2; border-color: %3; }")
                                .arg(c.brandTint.name(QColor::HexArgb), c.brandOnTint.name(QColor::HexArgb),
                                     c.brand.name(QColor::HexArgb)));
        if (icon) {
            chip->setIcon(icon->icon(c.inkSoft, tokens::size::iconXs));
            chip->setIconSize(QSize(tokens::size::iconXs, tokens::size::iconXs));
        }
    });
    return chip;
}

QToolButton *toolbarIconButton(QWidget *parent, const QString &name, const MaterialIcon &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setMinimumSize(tokens::size::control, tokens::size::control);
    Theme::follow(button, [button, icon] {
        button->setIcon(icon.icon(Theme::mc(button).ink, tokens::size::iconSm));
        button->setIconSize(QSize(tokens::size::iconSm, tokens::size::iconSm));
    });
    return button;
}

const char *chart3dPresetName(ChartViewPreset preset)
{
    switch (preset) {
    case ChartViewPreset::facial: return "facial";
    case ChartViewPreset::right: return "right";
    case ChartViewPreset::left: return "left";
    case ChartViewPreset::upperOcclusal: return "upperOcclusal";
    case ChartViewPreset::lowerOcclusal: return "lowerOcclusal";
    case ChartViewPreset::inside: return "inside";
    }
    return "facial";
}

} // namespace

Chart3DToolbar::Chart3DToolbar(Chart3DController *controller, std::function<void()> present, QWidget *parent) :
    QWidget(parent), controller_(controller), present_(std::move(present))
{
    setObjectName(QStringLiteral("Chart3DToolbar"));
    auto *layout = new WrapLayout(this);
    for (ChartViewPreset preset : {ChartViewPreset::facial, ChartViewPreset::right, ChartViewPreset::left,
                                   ChartViewPreset::upperOcclusal, ChartViewPreset::lowerOcclusal,
                                   ChartViewPreset::inside}) {
        QPushButton *chip = toolbarChip(this, QStringLiteral("chart3d:preset:") + QString::fromLatin1(chart3dPresetName(preset)));
        // pressing a chosen view flies there again
        connect(chip, &QPushButton::clicked, this, [this, preset] {
            if (controller_)
                controller_->applyPreset(preset);
            sync();
        });
        layout->addWidget(chip);
        presets_.append({preset, chip});
    }
    const auto layer = [this, layout](const char *name, const char *icon, void (Chart3DController::*set)(bool)) {
        QPushButton *chip = toolbarChip(this, QStringLiteral("chart3d:layer:") + QString::fromLatin1(name), toolbarGlyph(icon));
        connect(chip, &QPushButton::toggled, this, [this, set](bool on) {
            if (controller_)
                (controller_.data()->*set)(on);
        });
        layout->addWidget(chip);
        return chip;
    };
    gums_ = layer("gums", "layers", &Chart3DController::setShowGums);
    numbers_ = layer("numbers", "tag", &Chart3DController::setShowLabels);
    xray_ = layer("xray", "opacity", &Chart3DController::setXray);
    perio_ = layer("perio", "grid_on", &Chart3DController::setShowPerio);
    ai_ = layer("ai", "auto_awesome", &Chart3DController::setShowAi);

    auto *jaw = new QWidget(this);
    jaw->setObjectName(QStringLiteral("chart3d:jaw"));
    jaw->setFixedWidth(tokens::size::jawSlider);
    auto *jawRow = new QHBoxLayout(jaw);
    jawRow->setContentsMargins(0, 0, 0, 0);
    jawRow->setSpacing(tokens::space::xs);
    jawIcon_ = new IconView(toolbarGlyph("unfold_more"), tokens::size::iconSm, &RudodazaColors::inkSoft, jaw);
    jaw_ = new QSlider(Qt::Horizontal, jaw);
    jaw_->setObjectName(QStringLiteral("chart3d:jawSlider"));
    jaw_->setRange(0, kSliderSteps);
    connect(jaw_, &QSlider::valueChanged, this, [this](int value) {
        if (controller_)
            controller_->setJawOpeningDeg(value * Chart3DController::maxJawOpening / kSliderSteps);
    });
    jawRow->addWidget(jawIcon_);
    jawRow->addWidget(jaw_, 1);
    layout->addWidget(jaw);

    reset_ = toolbarIconButton(this, QStringLiteral("chart3d:reset"), toolbarGlyph("zoom_out_map"));
    connect(reset_, &QToolButton::clicked, this, [this] {
        if (controller_)
            controller_->reset();
    });
    layout->addWidget(reset_);
    presentButton_ = toolbarIconButton(this, QStringLiteral("chart3d:present"), toolbarGlyph("co_present"));
    connect(presentButton_, &QToolButton::clicked, this, [this] {
        if (present_)
            present_();
    });
    layout->addWidget(presentButton_);

    connect(controller_, &Chart3DController::changed, this, &Chart3DToolbar::sync);
    retranslate();
    sync();
}

QAbstractButton *Chart3DToolbar::presetChip(ChartViewPreset preset) const
{
    for (const auto &[p, chip] : presets_)
        if (p == preset)
            return chip;
    return nullptr;
}

void Chart3DToolbar::sync()
{
    if (!controller_)
        return;
    for (const auto &[preset, chip] : presets_) {
        const QSignalBlocker quiet(chip);
        chip->setChecked(controller_->preset() == preset);
    }
    const auto show = [](QAbstractButton *chip, bool on) {
        const QSignalBlocker quiet(chip);
        chip->setChecked(on);
    };
    show(gums_, controller_->showGums());
    show(numbers_, controller_->showLabels());
    show(xray_, controller_->xray());
    show(perio_, controller_->showPerio());
    show(ai_, controller_->showAi());
    const QSignalBlocker quiet(jaw_);
    jaw_->setValue(static_cast<int>(std::lround(controller_->jawOpeningDeg() * kSliderSteps / Chart3DController::maxJawOpening)));
}

void Chart3DToolbar::retranslate()
{
    const auto t = ChartTexts::of(this);
    const QString presetTexts[] = {t->chart3dPresetFacial(), t->chart3dPresetRight(), t->chart3dPresetLeft(),
                                   t->chart3dPresetUpper(),  t->chart3dPresetLower(), t->chart3dPresetInside()};
    for (qsizetype i = 0; i < presets_.size(); ++i)
        presets_[i].second->setText(presetTexts[i]);
    gums_->setText(t->chart3dGums());
    numbers_->setText(t->chart3dNumbers());
    xray_->setText(t->chart3dXray());
    perio_->setText(t->chart3dPerio());
    ai_->setText(t->chart3dAi());
    jawIcon_->setToolTip(t->chart3dOpenJaw());
    jaw_->setToolTip(t->chart3dOpenJaw());
    jaw_->setAccessibleName(t->chart3dOpenJaw());
    reset_->setToolTip(t->chart3dResetView());
    reset_->setAccessibleName(t->chart3dResetView());
    presentButton_->setToolTip(t->chart3dPresent());
    presentButton_->setAccessibleName(t->chart3dPresent());
}

void Chart3DToolbar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
}

} // namespace orvik
