#include "native/native_system.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace native_system {

namespace {

struct Window {
    Rect rect;
    bool visible = false;
    WindowProc proc;
};

struct Timer {
    void *window;
    std::uintptr_t id;
    std::uint64_t due;
};

struct Handle {
    std::vector<std::uint8_t> bytes;
};

std::mutex lock_;
std::condition_variable posted_;
std::deque<Message> queue_;
std::vector<Timer> timers_;
std::map<void *, std::unique_ptr<Window>> windows_;
std::map<void *, std::unique_ptr<Handle>> handles_;
int fronted_ = 0;
bool driven_ = false;
std::uint64_t drivenNow_ = 0;

std::uint64_t steadyMs()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

std::uint64_t nowLocked()
{
    return driven_ ? drivenNow_ : steadyMs();
}

void moveDueTimersLocked()
{
    const std::uint64_t now = nowLocked();
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= now) {
            queue_.push_back(Message{it->window, kTimer, it->id, 0});
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

void *createWindow(const Rect &rect, bool visible, WindowProc proc)
{
    auto window = std::make_unique<Window>();
    window->rect = rect;
    window->visible = visible;
    window->proc = std::move(proc);
    void *key = window.get();
    std::lock_guard guard(lock_);
    windows_[key] = std::move(window);
    return key;
}

void destroyWindow(void *window)
{
    std::lock_guard guard(lock_);
    windows_.erase(window);
    std::erase_if(timers_, [window](const Timer &t) { return t.window == window; });
}

std::optional<void *> findVisibleWindow(void *except)
{
    std::lock_guard guard(lock_);
    for (const auto &[key, window] : windows_) {
        if (key != except && window->visible)
            return key;
    }
    return std::nullopt;
}

Rect bringToFront(void *window)
{
    std::lock_guard guard(lock_);
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return {};
    ++fronted_;
    return it->second->rect;
}

int timesBroughtToFront()
{
    std::lock_guard guard(lock_);
    return fronted_;
}

void post(const Message &message)
{
    {
        std::lock_guard guard(lock_);
        queue_.push_back(message);
    }
    posted_.notify_all();
}

void setTimer(void *window, std::uintptr_t id, int ms)
{
    std::lock_guard guard(lock_);
    timers_.push_back(Timer{window, id, nowLocked() + static_cast<std::uint64_t>(ms)});
}

bool take(Message &message)
{
    std::lock_guard guard(lock_);
    moveDueTimersLocked();
    if (queue_.empty())
        return false;
    message = queue_.front();
    queue_.pop_front();
    return true;
}

void dispatch(const Message &message)
{
    WindowProc proc;
    {
        std::lock_guard guard(lock_);
        const auto it = windows_.find(message.window);
        if (it == windows_.end())
            return;
        proc = it->second->proc;
    }
    if (proc)
        proc(message);
}

void wait(int ms)
{
    std::unique_lock guard(lock_);
    moveDueTimersLocked();
    if (!queue_.empty())
        return;
    if (driven_) {
        drivenNow_ += static_cast<std::uint64_t>(ms);
        // a moment of real time, so that other threads get on and what they post is seen in order
        posted_.wait_for(guard, std::chrono::milliseconds(10), [] { return !queue_.empty(); });
        return;
    }
    posted_.wait_for(guard, std::chrono::milliseconds(ms), [] { return !queue_.empty(); });
}

void sleep(int ms)
{
    {
        std::lock_guard guard(lock_);
        if (driven_) {
            drivenNow_ += static_cast<std::uint64_t>(ms);
            ms = 5;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t tick()
{
    std::lock_guard guard(lock_);
    return nowLocked();
}

void driveClock(std::uint64_t start)
{
    std::lock_guard guard(lock_);
    driven_ = true;
    drivenNow_ = start;
}

void realClock()
{
    std::lock_guard guard(lock_);
    driven_ = false;
}

void *alloc(std::size_t size)
{
    auto handle = std::make_unique<Handle>();
    handle->bytes.assign(size, 0);
    void *key = handle.get();
    std::lock_guard guard(lock_);
    handles_[key] = std::move(handle);
    return key;
}

void *lock(void *handle)
{
    std::lock_guard guard(lock_);
    const auto it = handles_.find(handle);
    if (it == handles_.end())
        return nullptr;
    // a zero-sized block still locks to a valid address
    return it->second->bytes.empty() ? static_cast<void *>(it->second.get()) : it->second->bytes.data();
}

void unlock(void *)
{
}

void free(void *handle)
{
    std::lock_guard guard(lock_);
    handles_.erase(handle);
}

std::size_t size(void *handle)
{
    std::lock_guard guard(lock_);
    const auto it = handles_.find(handle);
    return it == handles_.end() ? 0 : it->second->bytes.size();
}

int liveHandles()
{
    std::lock_guard guard(lock_);
    return static_cast<int>(handles_.size());
}

void reset()
{
    std::lock_guard guard(lock_);
    queue_.clear();
    timers_.clear();
    windows_.clear();
    handles_.clear();
    fronted_ = 0;
    driven_ = false;
}

} // namespace native_system
