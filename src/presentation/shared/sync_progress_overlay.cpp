#include "presentation/shared/sync_progress_overlay.h"

#include "data/sync/sync_engine.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {
constexpr int kBarHeight = 3;
constexpr int kSteps = 1000;
} // namespace

SyncProgressOverlay::SyncProgressOverlay(QWidget *child, ContextOf navigatorContext, QWidget *parent)
    : QWidget(parent), navigatorContext_(std::move(navigatorContext))
{
    setObjectName(QStringLiteral("syncProgressOverlay"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // an empty box while there is no navigator yet
    layout->addWidget(child ? child : new QWidget(this));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("syncProgressBar"));
    bar_->setTextVisible(false);
    bar_->setFixedHeight(kBarHeight);
    bar_->hide();
    status_ = SyncEngine::globalStatus().values().listen([this](const SyncSnapshot &s) { showStatus(s); });
}

bool SyncProgressOverlay::showingProgress() const
{
    return !bar_->isHidden();
}

void SyncProgressOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    bar_->setGeometry(0, 0, width(), kBarHeight);
}

void SyncProgressOverlay::showStatus(const SyncSnapshot &snapshot)
{
    if (snapshot.phase != SyncPhase::syncing) {
        bar_->hide();
        return;
    }
    if (snapshot.progress) {
        bar_->setRange(0, kSteps);
        bar_->setValue(static_cast<int>(std::lround(std::clamp(*snapshot.progress, 0.0, 1.0) * kSteps)));
    } else {
        bar_->setRange(0, 0); // busy: the cycle has not said how far it is
    }
    bar_->setGeometry(0, 0, width(), kBarHeight);
    bar_->show();
    bar_->raise();
}

} // namespace orvik
