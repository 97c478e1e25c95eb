#include "presentation/features/auth/widgets/sign_in_frame.h"

#include "core/theme/theme_tokens.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

QLabel *wrappedLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *centredLabel(QWidget *parent, const QString &name)
{
    QLabel *label = wrappedLabel(parent, name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

SignInFrame::SignInFrame(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
    outer->addStretch();
    column_ = new QWidget(this);
    column_->setMaximumWidth(kMaxWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(column_, 1);
    outer->addStretch();

    auto *column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::lg);
    column->addStretch();
    // the product's name stands for the brand mark, the same in every language
    brand_ = centredLabel(column_, QStringLiteral("brandMark"));
    brand_->setText(QStringLiteral("Orvik"));
    subtitle_ = centredLabel(column_, QStringLiteral("frameSubtitle"));
    subtitle_->hide();
    column->addWidget(brand_);
    column->addWidget(subtitle_);
    contentLayout_ = new QVBoxLayout;
    contentLayout_->setSpacing(tokens::space::md);
    column->addLayout(contentLayout_);
    footer_ = centredLabel(column_, QStringLiteral("frameFooter"));
    footer_->hide();
    column->addWidget(footer_);
    column->addStretch();
    // the product's name in the brand colour, which the clinic's own colour replaces
    Theme::styleText(brand_, &RudodazaText::display, &RudodazaColors::brand);
    // the subtitle is the page's own title
    Theme::styleText(subtitle_, &RudodazaText::title, &RudodazaColors::ink);
    Theme::styleText(footer_, &RudodazaText::meta, &RudodazaColors::inkMuted);
}

void SignInFrame::setSubtitle(const QString &text)
{
    subtitle_->setText(text);
    subtitle_->setVisible(!text.isEmpty());
}

void SignInFrame::setFooter(const QString &text)
{
    footer_->setText(text);
    footer_->setVisible(!text.isEmpty());
}

QString SignInFrame::subtitle() const
{
    return subtitle_->text();
}
QString SignInFrame::footer() const
{
    return footer_->text();
}

void SignInFrame::setMaxWidth(int width)
{
    column_->setMaximumWidth(width);
}

QVBoxLayout *SignInFrame::content(bool card)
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

// --- icons ---

MaterialIcon entryGlyph(EntryGlyph glyph)
{
    using S = AppFonts::IconStyle;
    switch (glyph) {
    case EntryGlyph::person: return MaterialIcon{QStringLiteral("person_outline")};
    case EntryGlyph::lock: return MaterialIcon{QStringLiteral("lock"), S::outlined};
    case EntryGlyph::eye: return MaterialIcon{QStringLiteral("visibility"), S::outlined};
    case EntryGlyph::eyeCrossed: return MaterialIcon{QStringLiteral("visibility_off"), S::outlined};
    case EntryGlyph::info: return MaterialIcon{QStringLiteral("info_outline")};
    case EntryGlyph::error: break;
    }
    return MaterialIcon{QStringLiteral("error_outline")};
}

QIcon entryIcon(EntryGlyph glyph, const QColor &colour, int size)
{
    return entryGlyph(glyph).icon(colour, size);
}

} // namespace orvik
