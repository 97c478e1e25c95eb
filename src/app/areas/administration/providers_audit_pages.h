#pragma once

#include "presentation/features/audit/bloc/audit_cubit.h"
#include "presentation/features/providers/bloc/providers_cubit.h"

namespace orvik {

// The providers page's store calls and the audit page's read, from the registry.
ProvidersActions providersActions();
AuditActions auditActions();

void registerProvidersAuditPages();

} // namespace orvik
