#pragma once

#include "presentation/router/page_arguments.h"

#include <QWidget>

#include <memory>

namespace orvik {

class UpdateAutoPromptState;
class UpdateService;

// Wraps the home page: offers an available update by itself when first shown and whenever the service adopts
// a new manifest, at most once a run and not while snoozed. The page is shown unchanged.
class UpdateAutoPrompt : public QWidget, public RoutedPage {
    Q_OBJECT
public:
    UpdateAutoPrompt(QWidget *page, QWidget *parent = nullptr,
                     std::shared_ptr<UpdateService> service = nullptr);

    QWidget *page() const { return page_; }
    UpdateAutoPromptState *state() const { return state_; }
    void updateArguments(const PageArguments &arguments) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *page_ = nullptr;
    UpdateAutoPromptState *state_ = nullptr;
};

} // namespace orvik
