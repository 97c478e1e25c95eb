#include "presentation/shared/chrome/detail_scaffold.h"

#include "core/theme/theme_tokens.h"
#include "presentation/shared/chrome/palette_shortcut.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kDetailAppBarHeight = 56;

} // namespace

RudodazaDetailScaffold::RudodazaDetailScaffold(Args args, QWidget *parent) : QWidget(parent), body_(args.body)
{
    setObjectName(QStringLiteral("detailScaffold"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    appBar_ = new QWidget(this);
    appBar_->setObjectName(QStringLiteral("detailAppBar"));
    appBar_->setFixedHeight(kDetailAppBarHeight);
    auto *bar = new QHBoxLayout(appBar_);
    bar->setContentsMargins(tokens::space::xs, 0, tokens::space::xs, 0);
    bar->setSpacing(tokens::space::xs);
    if (args.leading)
        bar->addWidget(args.leading);
    else
        bar->addSpacing(tokens::space::xs);
    if (args.titleWidget) {
        bar->addWidget(args.titleWidget, 1);
    } else {
        title_ = styledLabel(appBar_, args.title, &RudodazaText::heading, &RudodazaColors::ink, false);
        title_->setObjectName(QStringLiteral("detailTitle"));
        bar->addWidget(title_, 1);
    }
    for (QWidget *action : args.actions)
        bar->addWidget(action);
    column->addWidget(appBar_);

    if (body_)
        column->addWidget(body_, 1);
    else
        column->addStretch(1);
    if (args.bottomBar)
        column->addWidget(new BottomSafeBar(args.bottomBar, this));
    if (args.floatingAction) {
        floating_ = args.floatingAction;
        floating_->setParent(this);
        floating_->raise();
    }
    bindPaletteShortcut(this);
}

QString RudodazaDetailScaffold::title() const
{
    return title_ ? title_->text() : QString();
}

void RudodazaDetailScaffold::setTitle(const QString &title)
{
    if (title_)
        title_->setText(title);
}

void RudodazaDetailScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingAction();
}

void RudodazaDetailScaffold::placeFloatingAction()
{
    if (!floating_ || !body_)
        return;
    // at the bottom end corner of the body, 16 px in
    const QSize size = floating_->sizeHint();
    const QRect area = body_->geometry();
    const int x = layoutDirection() == Qt::RightToLeft ? area.left() + tokens::space::lg
                                                         : area.right() - tokens::space::lg - size.width() + 1;
    floating_->setGeometry(QRect(QPoint(x, area.bottom() - tokens::space::lg - size.height() + 1), size));
    floating_->raise();
}

} // namespace orvik
