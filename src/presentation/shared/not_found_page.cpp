#include "presentation/shared/not_found_page.h"

#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kNotFoundIconSize = 56;
constexpr int kNotFoundHomeIconSize = 18;

} // namespace

NotFoundPage::NotFoundPage(QString path, QWidget *parent) : QWidget(parent), path_(std::move(path))
{
    setObjectName(QStringLiteral("notFoundPage"));
    auto *body = new QWidget;
    auto *centre = new QVBoxLayout(body);
    centre->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
    centre->setSpacing(0);
    centre->addStretch();
    auto *icon = new IconView(MaterialIcon{QStringLiteral("explore_off"), AppFonts::IconStyle::outlined},
                              kNotFoundIconSize, &RudodazaColors::inkFaint, body);
    icon->setObjectName(QStringLiteral("notFoundIcon"));
    centre->addWidget(icon, 0, Qt::AlignHCenter);
    centre->addSpacing(tokens::space::lg);
    body_ = styledLabel(body, QString(), &RudodazaText::body, &RudodazaColors::ink);
    body_->setObjectName(QStringLiteral("notFoundBody"));
    body_->setAlignment(Qt::AlignCenter);
    centre->addWidget(body_);
    const QString trimmed = path_.trimmed();
    detail_ = styledLabel(body, trimmed, &RudodazaText::caption, &RudodazaColors::inkFaint);
    detail_->setObjectName(QStringLiteral("notFoundPath"));
    detail_->setAlignment(Qt::AlignCenter);
    // an address reads left to right in every language
    detail_->setLayoutDirection(Qt::LeftToRight);
    detail_->setText(QChar(0x2066) + trimmed + QChar(0x2069));
    detail_->setContentsMargins(0, tokens::space::xs, 0, 0);
    detail_->setVisible(!trimmed.isEmpty());
    centre->addWidget(detail_);
    centre->addSpacing(tokens::space::xxl);
    home_ = new PrimaryButton(QString(), body, MaterialIcon{QStringLiteral("home"), AppFonts::IconStyle::outlined});
    home_->setObjectName(QStringLiteral("notFoundHome"));
    home_->setIconSize(QSize(kNotFoundHomeIconSize, kNotFoundHomeIconSize));
    connect(home_, &QPushButton::clicked, this, &NotFoundPage::homeRequested);
    centre->addWidget(home_, 0, Qt::AlignHCenter);
    centre->addStretch();

    title_ = styledLabel(this, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
    title_->setObjectName(QStringLiteral("notFoundTitle"));
    RudodazaDetailScaffold::Args args;
    args.titleWidget = title_;
    args.body = body;
    frame_ = new RudodazaDetailScaffold(std::move(args), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);
    retranslate();
}

QString NotFoundPage::titleText() const
{
    return title_->text();
}

QString NotFoundPage::bodyText() const
{
    return body_->text();
}

QString NotFoundPage::detailText() const
{
    return path_.trimmed();
}

void NotFoundPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void NotFoundPage::retranslate()
{
    const auto l10n = AppLocalizations::of(this);
    if (!l10n)
        return;
    title_->setText(l10n->notFoundTitle());
    body_->setText(l10n->notFoundBody());
    home_->setText(l10n->notFoundGoHome());
}

} // namespace orvik
