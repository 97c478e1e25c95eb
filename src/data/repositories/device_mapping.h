#pragma once

#include "data/local/table/table_row.h"
#include "domain/entities/device_record.h"

namespace orvik::device_mapping {

// The clinic id, region, update time and deleted flag stay in the table.
DeviceRecord toEntity(const db::TableRow &row);

} // namespace orvik::device_mapping
