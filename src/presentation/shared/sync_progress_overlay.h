#pragma once

#include "core/async/stream.h"

#include <QWidget>

#include <functional>

class QProgressBar;

namespace orvik {

struct SyncSnapshot;

// A slim bar along the top edge of every page while a sync cycle runs (with its progress once the
// engine reports one). The navigator's current context is where dialogs above every page attach.
class SyncProgressOverlay : public QWidget {
    Q_OBJECT
public:
    using ContextOf = std::function<QWidget *()>;

    SyncProgressOverlay(QWidget *child, ContextOf navigatorContext, QWidget *parent = nullptr);

    bool showingProgress() const;
    QProgressBar *bar() const { return bar_; }
    QWidget *navigatorContext() const { return navigatorContext_ ? navigatorContext_() : nullptr; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showStatus(const SyncSnapshot &snapshot);

    ContextOf navigatorContext_;
    QProgressBar *bar_ = nullptr;
    Subscription status_;
};

} // namespace orvik
