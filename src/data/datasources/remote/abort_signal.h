#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace orvik {

// A one-shot signal that tells a request to give up; the transport aborts the transfer when it fires.
class AbortSignal {
public:
    static std::shared_ptr<AbortSignal> create() { return std::make_shared<AbortSignal>(); }

    bool isAborted() const { return aborted_; }
    void abort()
    {
        if (aborted_)
            return;
        aborted_ = true;
        auto listeners = std::move(listeners_);
        for (auto &l : listeners)
            l();
    }
    // Runs at once when already aborted.
    void onAbort(std::function<void()> listener)
    {
        if (aborted_)
            listener();
        else
            listeners_.push_back(std::move(listener));
    }

private:
    bool aborted_ = false;
    std::vector<std::function<void()>> listeners_;
};

using AbortSignalPtr = std::shared_ptr<AbortSignal>;

} // namespace orvik
