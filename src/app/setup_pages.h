#pragma once

#include "presentation/features/setup/bloc/setup_checklist_cubit.h"
#include "presentation/features/setup/bloc/setup_wizard_cubit.h"

#include <QPointer>

#include <memory>

class QWidget;

namespace orvik {

// The setup wizard's and the setup checklist's Actions, filled from the registry, the clinic configuration and
// session, the sync engine and the router.
SetupWizardActions setupWizardActions();
// `context`: the widget the card stands in, set once the card exists; a task opens above its page.
SetupChecklistActions setupChecklistActions(std::shared_ptr<QPointer<QWidget>> context);

// The setup checklist card with its Actions, for the top of the home location (today the home placeholder; the
// home screens take it over by calling the same function).
QWidget *makeSetupChecklistCard(QWidget *parent);

} // namespace orvik
