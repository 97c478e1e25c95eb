#include "fake_dsm/fake_platform.h"

#include "native/native_system.h"

#include <memory>

namespace fake_dsm::platform {

namespace {
constexpr unsigned kSignal = 0x8077;
constexpr unsigned kForeign = 0x8078;
} // namespace

void *alloc(std::size_t size)
{
    return native_system::alloc(size);
}
void *lock(void *handle)
{
    return native_system::lock(handle);
}
void unlock(void *handle)
{
    native_system::unlock(handle);
}
void free(void *handle)
{
    native_system::free(handle);
}

void *createWindow(bool visible, int left, int top, int width, int height, CloseBehaviour onClose)
{
    auto self = std::make_shared<void *>(nullptr);
    void *window =
        native_system::createWindow(native_system::Rect{left, top, left + width, top + height}, visible,
                                    [self, onClose](const native_system::Message &m) {
                                        if (m.message == native_system::kClose && onClose == CloseBehaviour::request)
                                            native_system::post(native_system::Message{*self, kSignal, 0x0102, 0});
                                        else if (m.message == native_system::kTimer)
                                            native_system::post(native_system::Message{*self, kSignal, m.wParam, 0});
                                    });
    *self = window;
    return window;
}

void destroyWindow(void *window)
{
    native_system::destroyWindow(window);
}

void postSignal(void *window, std::uint16_t twainMessage)
{
    native_system::post(native_system::Message{window, kSignal, twainMessage, 0});
}

void postSignalAfter(void *window, std::uint16_t twainMessage, int ms)
{
    native_system::setTimer(window, twainMessage, ms);
}

void postForeign(void *window)
{
    native_system::post(native_system::Message{window, kForeign, 0, 0});
}

bool signalOf(const void *message, void *window, std::uint16_t &twainMessage)
{
    const auto *m = static_cast<const native_system::Message *>(message);
    if (!m || m->window != window || m->message != kSignal)
        return false;
    twainMessage = static_cast<std::uint16_t>(m->wParam);
    return true;
}

} // namespace fake_dsm::platform
