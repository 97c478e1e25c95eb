#include "core/ai/ai_cancel.h"

#include <algorithm>

namespace orvik {

void AiCancelToken::cancel()
{
    if (state_->cancelled)
        return;
    state_->cancelled = true;
    auto listeners = std::exchange(state_->listeners, {});
    for (auto &[id, listener] : listeners)
        listener();
}

void AiCancelToken::throwIfCancelled() const
{
    if (state_->cancelled)
        throw AiCancelledException();
}

int AiCancelToken::onCancel(std::function<void()> listener) const
{
    if (state_->cancelled) {
        listener();
        return -1;
    }
    const int id = state_->nextId++;
    state_->listeners.emplace_back(id, std::move(listener));
    return id;
}

void AiCancelToken::removeListener(int id) const
{
    auto &l = state_->listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto &entry) { return entry.first == id; }), l.end());
}

} // namespace orvik
