#pragma once

// What the fake manager needs of a window system and of movable memory: Win32 in the DLL, the native
// system in the in-process twin.

#include <cstddef>
#include <cstdint>

namespace fake_dsm::platform {

// A message the source posts to its own window, carrying the TWAIN message it stands for.
enum class CloseBehaviour { ignore, request };

void *alloc(std::size_t size);
void *lock(void *handle);
void unlock(void *handle);
void free(void *handle);

// The source's window on the calling thread: visible at the rectangle, or a hidden one that only receives the
// source's own messages. Its close message is ignored, or answered by the source asking to be closed.
void *createWindow(bool visible, int left, int top, int width, int height, CloseBehaviour onClose);
void destroyWindow(void *window);
void postSignal(void *window, std::uint16_t twainMessage);
void postSignalAfter(void *window, std::uint16_t twainMessage, int ms);
void postForeign(void *window);
// Whether the platform message is the source's own signal to this window, and which.
bool signalOf(const void *message, void *window, std::uint16_t &twainMessage);

} // namespace fake_dsm::platform
