#pragma once

#include "domain/repositories/etiology_repository.h"
#include "domain/repositories/pathology_repository.h"

#include <memory>

#include <qcorotask.h>

namespace orvik {

// Kept for the registry's callers; notes are drafted through the clinical scribe.
class GenerateClinicalNoteUseCase {
public:
    QCoro::Task<> call();
};

class SubmitEtiologyCaseUseCase {
public:
    explicit SubmitEtiologyCaseUseCase(std::shared_ptr<EtiologyRepository> store) : store_(std::move(store)) { }
    // The store's failures pass through unchanged.
    QCoro::Task<EtiologyCase> call(EtiologyCaseInput input);

private:
    std::shared_ptr<EtiologyRepository> store_;
};

class SubmitPathologyCaseUseCase {
public:
    explicit SubmitPathologyCaseUseCase(std::shared_ptr<PathologyRepository> store) : store_(std::move(store)) { }
    // The store's failures pass through unchanged.
    QCoro::Task<PathologyCase> call(PathologyCaseInput input);

private:
    std::shared_ptr<PathologyRepository> store_;
};

} // namespace orvik
