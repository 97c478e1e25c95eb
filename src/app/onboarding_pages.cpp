#include "app/onboarding_pages.h"

#include "app/clinic_sync.h"
#include "app/setup_pages.h"
#include "core/di/service_locator.h"
#include "data/auth/auth_use_cases.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "presentation/features/onboarding/pages/create_clinic_page.h"
#include "presentation/features/setup/setup_wizard_page.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/app_scope.h"
#include "core/locale/locale_cubit.h"

#include <QPointer>

namespace orvik {

namespace {

// Each holds its service until the call ends (a use case is a new object per lookup).
QCoro::Task<QString> createClinic(QString name)
{
    const auto clinics = sl().get<CreateClinicDatasource>();
    auto creating = clinics->create(name);
    co_return co_await std::move(creating);
}

QCoro::Task<QString> joinClinic(QString code)
{
    const auto clinics = sl().get<CreateClinicDatasource>();
    auto joining = clinics->joinWithCode(code);
    co_return co_await std::move(joining);
}

QCoro::Task<> signOut()
{
    const auto logout = sl().get<LogoutUseCase>();
    auto leaving = logout->call();
    co_await std::move(leaving);
}

} // namespace

void registerOnboardingPages()
{
    PageRegistry::add(QStringLiteral("CreateClinicPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        CreateClinicActions actions;
        actions.create = createClinic;
        actions.join = joinClinic;
        actions.restartSync = restartSync;
        actions.signOut = signOut;
        actions.setLanguage = [page = QPointer<QWidget>(parent)](QString code) -> QCoro::Task<> {
            if (!page)
                co_return;
            auto storing = AppScope::of(page.data()).localeCubit().setLocale(code);
            co_await std::move(storing);
        };
        return new CreateClinicPage(std::move(actions), parent);
    });
    PageRegistry::add(QStringLiteral("SetupWizardPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new SetupWizardPage(setupWizardActions(), parent);
    });
}

} // namespace orvik
