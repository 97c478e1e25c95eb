#pragma once

#include "core/async/stream.h"
#include "core/update/update_manifest.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orvik {

class UpdateService;

// Decides when the home page offers an update by itself: when first shown and at each new manifest the
// service adopts, at the end of the current frame and only while still on screen, it asks the service for
// the automatic prompt (once a run, not for a required or snoozed update) and emits what to offer.
class UpdateAutoPromptState : public QObject {
    Q_OBJECT
public:
    using OnScreen = std::function<bool()>;
    UpdateAutoPromptState(std::shared_ptr<UpdateService> service, OnScreen onScreen, QObject *parent = nullptr);

    // The wrapped page was shown: asks now and starts following the service's revision (once).
    void shown();

signals:
    void offer(const UpdateManifest &manifest);

private:
    void askAfterFrame();
    void ask();

    std::shared_ptr<UpdateService> service_;
    OnScreen onScreen_;
    Subscription revision_;
    bool listening_ = false;
};

} // namespace orvik
