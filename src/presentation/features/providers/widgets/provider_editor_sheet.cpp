#include "presentation/features/providers/widgets/provider_editor_sheet.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/branding_texts.h"
#include "l10n/areas/providers_audit_texts.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace orvik {

namespace {

// The colour's name for assistive technology, in the editor's order.
QString colourName(QWidget *context, std::size_t index)
{
    const auto names = BrandingTexts::of(context);
    switch (index) {
    case 0:
        return names->colourBlue();
    case 1:
        return names->colourGreen();
    case 2:
        return names->colourPurple();
    case 3:
        return names->colourRed();
    case 4:
        return names->colourOrange();
    case 5:
        return names->colourTeal();
    case 6:
        return names->colourPink();
    default:
        return ProvidersAuditTexts::of(context)->providersColourBrown();
    }
}

// A typed name or title reads in its own direction.
void followOwnDirection(AppTextField *field, const QString &text)
{
    if (const auto direction = ownTextDirection(text))
        field->editor()->setLayoutDirection(*direction);
    else
        field->editor()->unsetLayoutDirection();
}

} // namespace

ProviderColourButton::ProviderColourButton(std::uint32_t argb, QWidget *parent) : QAbstractButton(parent), argb_(argb)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize ProviderColourButton::sizeHint() const
{
    return QSize(tokens::size::colourChoice, tokens::size::colourChoice);
}

void ProviderColourButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RudodazaColors &c = Theme::mc(this);
    const QRectF disc = QRectF(rect()).adjusted(tokens::stroke::ring, tokens::stroke::ring, -tokens::stroke::ring,
                                                -tokens::stroke::ring);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(argb_));
    p.drawEllipse(disc);
    if (isChecked()) {
        const QRect mark((width() - tokens::size::iconSm) / 2, (height() - tokens::size::iconSm) / 2,
                         tokens::size::iconSm, tokens::size::iconSm);
        MaterialIcon{QStringLiteral("check")}.icon(readableOn(c.onBrand, QColor::fromRgba(argb_), 0), tokens::size::iconSm).paint(&p, mark);
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c.ink, tokens::stroke::ring));
        p.drawEllipse(QRectF(rect()).adjusted(tokens::stroke::ring / 2, tokens::stroke::ring / 2,
                                              -tokens::stroke::ring / 2, -tokens::stroke::ring / 2));
    }
}

ProviderEditorSheet::ProviderEditorSheet(std::optional<Provider> provider, Save save, QWidget *parent)
    : QWidget(parent), provider_(std::move(provider)), saveCall_(std::move(save))
{
    setObjectName(QStringLiteral("providers:editor"));
    const auto l10n = ProvidersAuditTexts::of(parent);
    const ProviderDraft start = providerDraftOf(provider_);

    // the fields in a column of a form's width, centred on the full-width sheet
    auto *column = new QWidget(this);
    new AdaptiveContainer(this, column, ContentWidth::kForms,
                          QMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    heading_ = styledLabel(column, provider_ ? l10n->providersEdit() : l10n->providersAdd(), &RudodazaText::title,
                           &RudodazaColors::ink);
    heading_->setObjectName(QStringLiteral("providers:heading"));
    layout->addWidget(heading_);
    layout->addSpacing(tokens::space::lg);

    AppTextField::Args nameArgs;
    nameArgs.name = QStringLiteral("providerName");
    nameArgs.label = l10n->providersName();
    name_ = new AppTextField(nameArgs, column);
    name_->setObjectName(QStringLiteral("providers:name"));
    name_->setText(start.name);
    followOwnDirection(name_, start.name);
    connect(name_, &AppTextField::changed, this, [this](const QString &text) { followOwnDirection(name_, text); });
    layout->addWidget(name_);
    layout->addSpacing(tokens::space::md);

    AppTextField::Args titleArgs;
    titleArgs.name = QStringLiteral("providerTitle");
    titleArgs.label = l10n->providersCredentials();
    title_ = new AppTextField(titleArgs, column);
    title_->setObjectName(QStringLiteral("providers:title"));
    title_->setText(start.title);
    followOwnDirection(title_, start.title);
    connect(title_, &AppTextField::changed, this, [this](const QString &text) { followOwnDirection(title_, text); });
    layout->addWidget(title_);
    layout->addSpacing(tokens::space::lg);

    // an exclusive group: once a colour is chosen, one stays chosen
    auto *circles = new QWidget(column);
    circles->setObjectName(QStringLiteral("providers:colours"));
    auto *wrap = new WrapLayout(circles, tokens::space::sm, tokens::space::sm);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    for (std::size_t i = 0; i < kProviderColours.size(); ++i) {
        auto *button = new ProviderColourButton(kProviderColours[i], circles);
        button->setObjectName(QStringLiteral("providers:colour:%1").arg(i));
        button->setAccessibleName(colourName(parent, i));
        button->setToolTip(button->accessibleName());
        button->setChecked(start.colour == kProviderColours[i]);
        group_->addButton(button);
        wrap->addWidget(button);
        colours_ << button;
    }
    layout->addWidget(circles);
    layout->addSpacing(tokens::space::xs);

    active_ = new SwitchRow(l10n->providersActive(), QString(), std::nullopt, column);
    active_->setObjectName(QStringLiteral("providers:activeRow"));
    active_->toggle()->setObjectName(QStringLiteral("providers:active"));
    active_->toggle()->setAccessibleName(l10n->providersActive());
    active_->toggle()->setChecked(start.active);
    layout->addWidget(active_);
    layout->addSpacing(tokens::space::xs);

    save_ = new PrimaryButton(l10n->providersSave(), column, MaterialIcon{QStringLiteral("check")});
    save_->setObjectName(QStringLiteral("providers:save"));
    connect(save_, &QPushButton::clicked, this,
            [this] { fireAndForget(submit(), QStringLiteral("Providers"), QStringLiteral("save provider")); });
    layout->addWidget(save_);
    connect(name_, &AppTextField::submitted, this,
            [this] { fireAndForget(submit(), QStringLiteral("Providers"), QStringLiteral("save provider")); });
    setFocusProxy(name_->lineEdit());
}

QCoro::Task<bool> ProviderEditorSheet::ask(QWidget *context, std::optional<Provider> provider, Save save)
{
    auto *sheet = new ProviderEditorSheet(std::move(provider), std::move(save), context);
    auto shown = showGlassModalSheet(context, sheet);
    const std::optional<QVariant> result = co_await std::move(shown);
    co_return result && result->toBool();
}

QAbstractButton *ProviderEditorSheet::activeSwitch() const
{
    return active_->toggle();
}

ProviderDraft ProviderEditorSheet::draft() const
{
    ProviderDraft d;
    d.name = name_->text();
    d.title = title_->text();
    if (auto *chosen = static_cast<ProviderColourButton *>(group_->checkedButton()))
        d.colour = chosen->argb();
    d.active = active_->toggle()->isChecked();
    return d;
}

QCoro::Task<> ProviderEditorSheet::submit()
{
    if (save_->busy())
        co_return;
    const std::optional<Provider> provider = providerFromDraft(draft(), provider_ ? provider_->id : QString());
    if (!provider)
        co_return;
    QPointer<ProviderEditorSheet> self(this);
    save_->setBusy(true);
    auto saving = saveCall_(*provider);
    const bool stored = co_await std::move(saving);
    if (!self)
        co_return;
    save_->setBusy(false);
    if (stored)
        ModalLayer::of(this).close(this->parentWidget(), QVariant(true));
}

} // namespace orvik
