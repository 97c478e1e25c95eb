#include "presentation/features/providers/widgets/provider_card.h"

#include "core/theme/theme_tokens.h"
#include "l10n/areas/providers_audit_texts.h"
#include "presentation/features/providers/rules/provider_rules.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"
#include "core/text/text_search.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/theme.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

ProviderAvatar::ProviderAvatar(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

QSize ProviderAvatar::sizeHint() const
{
    return QSize(tokens::size::tile, tokens::size::tile);
}

void ProviderAvatar::setProvider(const Provider &provider)
{
    letter_ = providerInitial(provider.name);
    colour_ = provider.colorValue;
    update();
}

QColor ProviderAvatar::fill() const
{
    return colour_ ? QColor::fromRgba(*colour_) : Theme::mc(this).surfaceSunken;
}

QColor ProviderAvatar::ink() const
{
    // the on-colour ink, darkened or lightened where the provider's colour would swallow it
    return colour_ ? readableOn(Theme::mc(this).onBrand, fill(), 0) : Theme::mc(this).inkSoft;
}

void ProviderAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill());
    p.drawEllipse(QRectF(rect()));
    p.setFont(Theme::font(this, Theme::mt(this).labelStrong, letter_));
    p.setPen(ink());
    p.drawText(rect(), Qt::AlignCenter, letter_);
}

ProviderCard::ProviderCard(Callbacks callbacks, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("providers:card"));
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    avatar_ = new ProviderAvatar(inner);
    subtitle_ = styledLabel(inner, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted, false);
    subtitle_->setObjectName(QStringLiteral("providers:inactive"));
    delete_ = new QToolButton(inner);
    delete_->setObjectName(QStringLiteral("providers:delete"));
    delete_->setAutoRaise(true);
    delete_->setCursor(Qt::PointingHandCursor);
    delete_->setFixedSize(tokens::size::control, tokens::size::control);
    styleIcon(delete_, MaterialIcon{QStringLiteral("delete_outline")}, &RudodazaColors::inkMuted, tokens::size::iconLg);
    connect(delete_, &QToolButton::clicked, this, [run = callbacks.remove] {
        if (run)
            run();
    });
    ListRow::Args row;
    row.directed = true;
    row.leading = avatar_;
    row.subtitle = subtitle_;
    row.trailing = delete_;
    row.onTap = callbacks.edit;
    row_ = new ListRow(row, inner);
    innerColumn->addWidget(row_);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new AppCard(inner, this, QMargins()));
}

void ProviderCard::setProvider(const Provider &provider, bool busy)
{
    provider_ = provider;
    avatar_->setProvider(provider);
    row_->title()->setText(provider.displayName());
    subtitle_->setVisible(!provider.active);
    delete_->setEnabled(!busy);
    retranslate();
}

void ProviderCard::retranslate()
{
    const auto l10n = ProvidersAuditTexts::of(this);
    subtitle_->setText(l10n->providersInactive());
    delete_->setAccessibleName(l10n->providersDelete(isolatedText(provider_.displayName())));
    delete_->setToolTip(delete_->accessibleName().toHtmlEscaped());
    row_->setAccessibleName(provider_.displayName());
}

QString ProviderCard::titleText() const
{
    return row_->title()->text();
}

} // namespace orvik
