#include "presentation/shared/splash_screen.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvik {

SplashScreen::SplashScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashScreen"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *title = new QLabel(QStringLiteral("Orvik"), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(28);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    auto *busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(180);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    layout->addStretch();
}

} // namespace orvik
