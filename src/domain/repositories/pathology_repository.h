#pragma once

#include "domain/entities/ai_case.h"

#include <qcorotask.h>

namespace orvik {

class PathologyRepository {
public:
    virtual ~PathologyRepository() = default;
    // Sends the case to the AI consult service and stores it with its report.
    virtual QCoro::Task<PathologyCase> submitCase(PathologyCaseInput input) = 0;
};

} // namespace orvik
