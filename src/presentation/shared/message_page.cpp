#include "presentation/shared/message_page.h"

#include "core/text/text_search.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

MessagePage::MessagePage(TextsOf texts, QString detail, QWidget *parent) : QWidget(parent), texts_(std::move(texts))
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    layout->addStretch();
    title_ = plainLabel(this);
    title_->setObjectName(QStringLiteral("messageTitle"));
    body_ = plainLabel(this);
    body_->setObjectName(QStringLiteral("messageBody"));
    detail_ = plainLabel(this);
    detail_->setObjectName(QStringLiteral("messageDetail"));
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    action_ = new QPushButton(this);
    action_->setObjectName(QStringLiteral("messageAction"));
    connect(action_, &QPushButton::clicked, this, &MessagePage::actionTriggered);
    layout->addWidget(title_);
    layout->addWidget(body_);
    layout->addWidget(detail_);
    layout->addWidget(action_, 0, Qt::AlignHCenter);
    layout->addStretch();
    setDetail(detail);
    Theme::styleText(title_, &RudodazaText::title, &RudodazaColors::ink);
    Theme::styleText(body_, &RudodazaText::body, &RudodazaColors::inkSoft);
    Theme::styleText(detail_, &RudodazaText::meta, &RudodazaColors::inkMuted);
    action_->setProperty("kind", QStringLiteral("filled"));
    retranslate();
}

QString MessagePage::titleText() const
{
    return title_->text();
}
QString MessagePage::bodyText() const
{
    return body_->text();
}
QString MessagePage::detailText() const
{
    return detail_->text();
}
QString MessagePage::actionText() const
{
    return action_->isHidden() ? QString() : action_->text();
}

void MessagePage::setDetail(const QString &detail)
{
    // an address or a version reads left to right inside Persian text; the label's own direction follows
    // the detail as well, since the text engine does not honour the isolate as the line's base direction
    detail_->setText(isolatedText(detail));
    detail_->setLayoutDirection(detail.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    detail_->setVisible(!detail_->text().isEmpty());
}

void MessagePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        // a label keeps the text layout it made before a restyle; lay the address out afresh
        const QString shown = detail_->text();
        detail_->clear();
        detail_->setText(shown);
    }
}

void MessagePage::retranslate()
{
    const Texts t = texts_(*AppLocalizations::of(this));
    title_->setText(t.title);
    body_->setText(t.body);
    action_->setText(t.action);
    action_->setVisible(!t.action.isEmpty());
}

} // namespace orvik
