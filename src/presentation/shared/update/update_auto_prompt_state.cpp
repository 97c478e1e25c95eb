#include "presentation/shared/update/update_auto_prompt_state.h"

#include "core/update/update_service.h"

#include <QPointer>
#include <QTimer>

namespace orvik {

UpdateAutoPromptState::UpdateAutoPromptState(std::shared_ptr<UpdateService> service, OnScreen onScreen, QObject *parent)
    : QObject(parent), service_(std::move(service)), onScreen_(std::move(onScreen))
{
}

void UpdateAutoPromptState::shown()
{
    if (!service_ || listening_)
        return;
    listening_ = true;
    revision_ = service_->revision().changes().listen([this](const int &) { askAfterFrame(); });
    askAfterFrame();
}

void UpdateAutoPromptState::askAfterFrame()
{
    // the frame that showed the page is painted first
    QTimer::singleShot(0, this, &UpdateAutoPromptState::ask);
}

void UpdateAutoPromptState::ask()
{
    if (onScreen_ && !onScreen_())
        return;
    if (const std::optional<UpdateManifest> manifest = service_->takeAutoPrompt())
        emit offer(*manifest);
}

} // namespace orvik
