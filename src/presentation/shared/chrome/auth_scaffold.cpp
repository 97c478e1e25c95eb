#include "presentation/shared/chrome/auth_scaffold.h"

#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kAuthSidePadding = 24;
constexpr int kAuthEndPadding = 30;
constexpr int kAuthBrandGap = 20;
constexpr int kAuthHeadingGap = 8;
constexpr int kAuthContentGap = 20;
constexpr int kAuthFooterGap = 16;
constexpr int kAuthBackInset = 8;

QLabel *authCentredLabel(QWidget *parent, const QString &name, StyleRole style, InkRole ink, int bottom, int top = 0)
{
    QLabel *label = styledLabel(parent, QString(), style, ink);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, top, 0, bottom);
    label->hide();
    return label;
}

} // namespace

RudodazaAuthScaffold::RudodazaAuthScaffold(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("authScaffold"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("authScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(kAuthSidePadding, kAuthEndPadding, kAuthSidePadding, kAuthEndPadding);
    pageColumn->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    column_ = new QWidget(page);
    column_->setObjectName(QStringLiteral("authColumn"));
    column_->setMaximumWidth(kMaxWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(column_, 1);
    row->addStretch();
    pageColumn->addLayout(row);
    pageColumn->addStretch();
    scroll_->setWidget(page);

    auto *column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    brand_ = new QWidget(column_);
    brand_->setObjectName(QStringLiteral("authBrand"));
    auto *brandRow = new QHBoxLayout(brand_);
    brandRow->setContentsMargins(0, 0, 0, kAuthBrandGap);
    brandRow->addStretch();
    brandRow->addWidget(new RudodazaBrandMark(brand_, kBrandSize));
    brandRow->addStretch();
    title_ = authCentredLabel(column_, QStringLiteral("pageTitle"), &RudodazaText::title, &RudodazaColors::ink,
                              kAuthHeadingGap);
    subtitle_ = authCentredLabel(column_, QStringLiteral("pageSubtitle"), &RudodazaText::body,
                                 &RudodazaColors::inkSoft, kAuthHeadingGap);
    column->addWidget(brand_);
    column->addWidget(title_);
    column->addWidget(subtitle_);
    column->addSpacing(kAuthContentGap);
    contentLayout_ = new QVBoxLayout;
    contentLayout_->setSpacing(tokens::space::md);
    column->addLayout(contentLayout_);
    footer_ = authCentredLabel(column_, QStringLiteral("frameFooter"), &RudodazaText::meta, &RudodazaColors::inkMuted,
                               0, kAuthFooterGap);
    column->addWidget(footer_);
}

void RudodazaAuthScaffold::setTitle(const QString &text)
{
    title_->setText(text);
    title_->setVisible(!text.isEmpty());
}

void RudodazaAuthScaffold::setSubtitle(const QString &text)
{
    subtitle_->setText(text);
    subtitle_->setVisible(!text.isEmpty());
}

void RudodazaAuthScaffold::setFooter(const QString &text)
{
    footer_->setText(text);
    footer_->setVisible(!text.isEmpty());
}

QString RudodazaAuthScaffold::title() const
{
    return title_->text();
}
QString RudodazaAuthScaffold::subtitle() const
{
    return subtitle_->text();
}
QString RudodazaAuthScaffold::footer() const
{
    return footer_->text();
}

void RudodazaAuthScaffold::setShowBrand(bool show)
{
    brand_->setVisible(show);
}

void RudodazaAuthScaffold::setMaxWidth(int width)
{
    column_->setMaximumWidth(width);
}

void RudodazaAuthScaffold::setOnBack(std::function<void()> onBack)
{
    onBack_ = std::move(onBack);
    if (!onBack_) {
        delete back_;
        back_ = nullptr;
        return;
    }
    if (back_)
        return;
    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("backArrow"));
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
    connect(back_, &QToolButton::clicked, this, [this] {
        if (onBack_)
            onBack_();
    });
    redrawBackButton();
    placeBackButton();
    back_->show();
}

QVBoxLayout *RudodazaAuthScaffold::content(bool card)
{
    if (!card)
        return contentLayout_;
    auto *panel = new QFrame(column_);
    panel->setObjectName(QStringLiteral("signInCard"));
    // the card look of the application's style sheet: surface, a 1 px border, corners of 16
    panel->setProperty("card", true);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    contentLayout_->addWidget(panel);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
    inner->setSpacing(tokens::space::sm);
    return inner;
}

void RudodazaAuthScaffold::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    const auto type = event->type();
    if (type == QEvent::LayoutDirectionChange || type == QEvent::PaletteChange || type == QEvent::LanguageChange) {
        redrawBackButton();
        placeBackButton();
    }
}

void RudodazaAuthScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    settleLayout();
    placeBackButton();
}

void RudodazaAuthScaffold::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    settleLayout();
}

void RudodazaAuthScaffold::settleLayout()
{
    // the scroll area places its page from a posted layout request; place it now, so that a page is laid out
    // (and its controls take taps) as soon as it is shown
    if (!isVisible())
        return;
    layout()->activate();
    scroll_->widget()->layout()->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &request);
}

void RudodazaAuthScaffold::placeBackButton()
{
    if (!back_)
        return;
    back_->adjustSize();
    const int x = layoutDirection() == Qt::RightToLeft ? width() - kAuthBackInset - back_->width() : kAuthBackInset;
    back_->move(x, kAuthBackInset);
    back_->raise();
}

void RudodazaAuthScaffold::redrawBackButton()
{
    if (!back_)
        return;
    // the arrow points to the start of the line: mirrored in a right-to-left page
    const MaterialIcon arrow{QStringLiteral("arrow_back"), AppFonts::IconStyle::regular, true};
    back_->setIcon(arrow.icon(Theme::mc(this).inkSoft, tokens::size::iconMd, layoutDirection()));
    if (const auto l10n = AppLocalizations::of(this))
        back_->setToolTip(l10n->authScaffoldBack());
    back_->setAccessibleName(back_->toolTip());
}

} // namespace orvik
