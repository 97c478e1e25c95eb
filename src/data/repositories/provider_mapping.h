#pragma once

#include "data/local/table/companion.h"
#include "data/local/table/table_row.h"
#include "domain/entities/provider.h"

namespace orvik::provider_mapping {

Provider toEntity(const db::TableRow &row);
// The provider's own columns plus the clinic; updated_at and deleted are stamped by the write.
db::Companion companionOf(const Provider &provider, const QString &clinicId);

} // namespace orvik::provider_mapping
