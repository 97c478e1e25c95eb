#pragma once

#include <memory>

namespace orvik {

// The operating system's light or dark choice for applications, as the "system" theme mode follows it.
class SystemColorScheme {
public:
    virtual ~SystemColorScheme() = default;
    // Read afresh on every call (the root view asks again on palette and settings-change events).
    virtual bool prefersDark() const = 0;

    // Windows: the user's "AppsUseLightTheme" value; elsewhere an answer of light.
    static std::unique_ptr<SystemColorScheme> platform();
};

} // namespace orvik
