#pragma once

namespace orvik {

// A value a theme carries beside its toolkit palette (the colour roles, the type scale, the glass values).
// Interpolation between two themes asks each extension to blend with the other theme's one of its kind.
class ThemeExtension {
public:
    virtual ~ThemeExtension() = default;
};

} // namespace orvik
