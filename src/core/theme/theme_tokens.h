#pragma once

// The named spacing and size tokens pages lay themselves out with; a page never writes a pixel count of its
// own. Type sizes come from the design system's type scale (RudodazaText), colours from its palette.
namespace orvik::tokens {

// Gaps between and around elements, in pixels.
namespace space {
inline constexpr int xxs = 4;
inline constexpr int xs = 8;
inline constexpr int sm = 10;
inline constexpr int md = 12;
inline constexpr int inset = 14; // padding inside a hint box
inline constexpr int lg = 16;
inline constexpr int xl = 20;
inline constexpr int xxl = 24;
} // namespace space

// Heights, widths and icon sizes of controls, in pixels.
namespace size {
inline constexpr int control = 40; // buttons
inline constexpr int segment = 36; // the halves of a segmented choice
inline constexpr int choice = 56; // a large choice button
inline constexpr int buttonMinWidth = 120;
inline constexpr int progressBar = 6;
inline constexpr int iconSm = 18;
inline constexpr int iconMd = 22;
inline constexpr int entryColumn = 440; // the column of the sign-in and gate pages
inline constexpr int entryColumnWide = 480; // the create-or-join page
} // namespace size

} // namespace orvik::tokens
