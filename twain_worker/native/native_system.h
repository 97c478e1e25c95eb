#pragma once

// The little of a window system the native build needs to run an acquisition in process: one thread's message
// queue with one-shot timers, windows with a rectangle, a visibility and a procedure, movable memory handles,
// and a tick clock that tests may drive. The native host and the in-process fake manager share it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace native_system {

constexpr unsigned kClose = 0x0010;
constexpr unsigned kQuit = 0x0012;
constexpr unsigned kTimer = 0x0113;

struct Message {
    void *window = nullptr;
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

using WindowProc = std::function<void(const Message &)>;

void *createWindow(const Rect &rect, bool visible, WindowProc proc);
void destroyWindow(void *window);
std::optional<void *> findVisibleWindow(void *except);
// The window's rectangle; counts it as brought to the front.
Rect bringToFront(void *window);
int timesBroughtToFront();

// Thread-safe: the reader thread posts too.
void post(const Message &message);
void setTimer(void *window, std::uintptr_t id, int ms);
// Due timers first become messages; false when nothing is waiting.
bool take(Message &message);
void dispatch(const Message &message);
// Until a message is posted or the time passes (on a driven clock: the clock moves on by it).
void wait(int ms);
void sleep(int ms);

std::uint64_t tick();
// From here the clock only moves when someone waits or sleeps; a test's own clock.
void driveClock(std::uint64_t start);
void realClock();

void *alloc(std::size_t size);
void *lock(void *handle);
void unlock(void *handle);
void free(void *handle);
std::size_t size(void *handle);
int liveHandles();

// Drops every window, message, timer and handle; for tests between cases.
void reset();

} // namespace native_system
