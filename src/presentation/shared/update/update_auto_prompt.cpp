#include "presentation/shared/update/update_auto_prompt.h"

#include "core/async/fire_and_forget.h"
#include "presentation/shared/update/update_auto_prompt_state.h"
#include "presentation/shared/update/update_flow.h"

#include <QVBoxLayout>

namespace orvik {

UpdateAutoPrompt::UpdateAutoPrompt(QWidget *page, QWidget *parent, std::shared_ptr<UpdateService> service)
    : QWidget(parent), page_(page)
{
    setObjectName(QStringLiteral("updateAutoPrompt"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page_);
    state_ = new UpdateAutoPromptState(
        service ? std::move(service) : registeredUpdateService(), [this] { return isVisible(); }, this);
    connect(state_, &UpdateAutoPromptState::offer, this, [this](const UpdateManifest &manifest) {
        fireAndForget(showUpdateAvailableDialog(this, manifest), QStringLiteral("Update"),
                      QStringLiteral("update prompt"));
    });
}

void UpdateAutoPrompt::updateArguments(const PageArguments &arguments)
{
    if (auto *routed = dynamic_cast<RoutedPage *>(page_))
        routed->updateArguments(arguments);
}

void UpdateAutoPrompt::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    state_->shown();
}

} // namespace orvik
