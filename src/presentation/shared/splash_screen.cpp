#include "presentation/shared/splash_screen.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvik {

SplashScreen::SplashScreen(QWidget *parent) : SplashScreen(QStringLiteral("Orvik"), parent)
{
}

SplashScreen::SplashScreen(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashScreen"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    title_ = new QLabel(title, this);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    applyTitleFont();
    layout->addWidget(title_);
    auto *busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(180);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    layout->addStretch();
}

QString SplashScreen::title() const
{
    return title_->text();
}

void SplashScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyTitleFont();
}

void SplashScreen::applyTitleFont()
{
    // relative to the inherited font, so the user's text scale reaches the splash too
    QFont f = font();
    f.setPointSizeF(font().pointSizeF() * 2.8);
    f.setBold(true);
    title_->setFont(f);
}

} // namespace orvik
