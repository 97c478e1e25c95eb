#pragma once

#include "domain/entities/ai_case.h"

#include <qcorotask.h>

namespace orvik {

class EtiologyRepository {
public:
    virtual ~EtiologyRepository() = default;
    // Sends the case to the AI consult service and stores it with its report.
    virtual QCoro::Task<EtiologyCase> submitCase(EtiologyCaseInput input) = 0;
};

} // namespace orvik
