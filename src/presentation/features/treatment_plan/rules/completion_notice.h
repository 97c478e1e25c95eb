#pragma once

#include "domain/use_cases/inventory/material_consumption.h"

#include <QString>

namespace orvik {

class ClinicalTexts;

// The notice after a plan line was completed, by what the stock could give: all taken, materials not held
// on this device, one material short, or several short.
QString completionNotice(const ClinicalTexts &texts, const MaterialTake &take);

} // namespace orvik
