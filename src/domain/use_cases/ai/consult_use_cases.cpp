#include "domain/use_cases/ai/consult_use_cases.h"

namespace orvik {

QCoro::Task<> GenerateClinicalNoteUseCase::call()
{
    co_return;
}

QCoro::Task<EtiologyCase> SubmitEtiologyCaseUseCase::call(EtiologyCaseInput input)
{
    auto submitted = store_->submitCase(std::move(input));
    co_return co_await std::move(submitted);
}

QCoro::Task<PathologyCase> SubmitPathologyCaseUseCase::call(PathologyCaseInput input)
{
    auto submitted = store_->submitCase(std::move(input));
    co_return co_await std::move(submitted);
}

} // namespace orvik
