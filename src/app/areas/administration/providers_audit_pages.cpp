#include "app/areas/administration/providers_audit_pages.h"

#include "core/di/service_locator.h"
#include "domain/repositories/audit_repository.h"
#include "domain/repositories/provider_repository.h"
#include "presentation/features/audit/audit_page.h"
#include "presentation/features/providers/providers_page.h"
#include "presentation/router/page_registry.h"

namespace orvik {

// Each call holds its store until it ends.
ProvidersActions providersActions()
{
    const auto store = sl().get<ProviderRepository>();
    ProvidersActions actions;
    actions.read = [store]() -> QCoro::Task<QList<Provider>> {
        auto reading = store->getProviders(false);
        co_return co_await std::move(reading);
    };
    actions.save = [store](Provider provider) -> QCoro::Task<> {
        auto saving = store->saveProvider(std::move(provider));
        co_await std::move(saving);
    };
    actions.remove = [store](QString id) -> QCoro::Task<> {
        auto deleting = store->deleteProvider(std::move(id));
        co_await std::move(deleting);
    };
    return actions;
}

AuditActions auditActions()
{
    const auto store = sl().get<AuditRepository>();
    AuditActions actions;
    actions.read = [store]() -> QCoro::Task<QList<AuditEntry>> {
        auto reading = store->getRecent();
        co_return co_await std::move(reading);
    };
    return actions;
}

void registerProvidersAuditPages()
{
    PageRegistry::add(QStringLiteral("ProvidersPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new ProvidersPage(providersActions(), parent);
    });
    PageRegistry::add(QStringLiteral("AuditPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new AuditPage(auditActions(), parent);
    });
}

} // namespace orvik
