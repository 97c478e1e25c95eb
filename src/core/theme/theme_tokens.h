#pragma once

// The named spacing and size tokens pages lay themselves out with; a page never writes a pixel count of its
// own. Type sizes come from the design system's type scale (RudodazaText), colours from its palette.
namespace orvik::tokens {

// Gaps between and around elements, in pixels.
namespace space {
inline constexpr int micro = 2; // between a label and its own caption
inline constexpr int xxs = 4;
inline constexpr int tight = 6; // inside chips and dense rows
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
inline constexpr int iconLg = 24; // the glyph of a card's tile
inline constexpr int entryColumn = 440; // the column of the sign-in and gate pages
inline constexpr int entryColumnWide = 480; // the create-or-join page
inline constexpr int wizardColumn = 560; // the setup wizard
inline constexpr int hairline = 1; // dividers and outlines
inline constexpr int spinner = 16; // a busy mark inside a row or a button
inline constexpr int spinnerLg = 18; // a busy mark standing alone
inline constexpr int chip = 32; // chips and tag pills
inline constexpr int rowHeight = 48; // one line of a list, a menu item
inline constexpr int rowHeightTall = 64; // a list row with a second line
inline constexpr int field = 56; // a text field with its floating label
inline constexpr int appBar = 56; // the top bar of a detail page
inline constexpr int dialogNarrow = 400; // confirmations
inline constexpr int dialog = 420; // most dialogs
inline constexpr int dialogWide = 440; // editors with several fields
inline constexpr int dialogTall = 460; // the height of a dialog holding a list
inline constexpr int pane = 340; // a side pane beside a list
inline constexpr int iconXxs = 14; // a mark drawn over a swatch
inline constexpr int iconXs = 16; // a glyph inside a chip or a field's own button
inline constexpr int mark = 20; // a check or busy mark inside a tile
inline constexpr int spinnerPage = 32; // the busy mark of a whole page
inline constexpr int tile = 40; // the icon tile of a card header, a colour circle
inline constexpr int touchTarget = 44; // the smallest round choice a finger hits
inline constexpr int thumbnail = 56; // a picture tile, a page's own symbol
inline constexpr int swatchWidth = 40; // a colour swatch in a list of statuses
inline constexpr int swatchHeight = 30;
inline constexpr int switchWidth = 40; // the track of an on/off switch
inline constexpr int switchHeight = 22;
inline constexpr int switchThumbInset = 3; // between the track's edge and its thumb
inline constexpr int fieldColumn = 320; // the narrowest column of a grid of fields
inline constexpr int fieldHint = 200; // the width a text box asks for before its layout decides
inline constexpr int cardMin = 440; // the least width of a card in a grid of cards
inline constexpr int spinnerStroke = 3; // the ring of a page's busy mark
inline constexpr int spinnerStrokeSm = 2; // the ring of a busy mark inside a row
inline constexpr int badge = 30; // a round initial before a person's name in a row
inline constexpr int rowHeightCompact = 44; // one line of a dense list (the command palette)
inline constexpr int rowHeightTwoLine = 56; // a dense row with a second line
inline constexpr int lineBody = 22; // one line of body text in a painted row
inline constexpr int lineMeta = 18; // one line of meta text in a painted row
inline constexpr int paletteMaxHeight = 664; // the tallest the command palette grows
inline constexpr int floatingClearance = 96; // room under a list, so that a floating button covers no row
inline constexpr int cardColumn = 360; // the width a card of a card grid asks for
inline constexpr int illustration = 56; // a large icon standing for a whole page or card
inline constexpr int contentMax = 1760; // the widest a page's content column grows
inline constexpr int colourChoice = 36; // a round colour choice in a wrapping row
inline constexpr int entryMark = 34; // the round mark before a line of a log
inline constexpr int emptyIllustration = 268; // the width of an empty page's illustration (220 high)
inline constexpr int avatarRow = 52; // the round initial of a directory card
inline constexpr int qrCode = 180; // a QR code shown on screen, quiet margin included
inline constexpr int qrQuiet = 12; // the quiet margin around a QR code's modules
inline constexpr int rosterColumn = 680; // the widest the team roster grows
inline constexpr int timelineRail = 62; // the time column of a day's timeline at text scale 1
inline constexpr int jawSlider = 190; // the 3D chart's jaw opening: its icon and slider
inline constexpr int planCardHeight = 104; // a card of planned work in the plan presentation's strip
inline constexpr int timelineSpine = 14; // the spine with its status circles beside a timeline
inline constexpr int progressRing = 68; // a day's progress ring
inline constexpr int confirmationDot = 9; // the dot of a patient's confirmation answer
inline constexpr int sheetColumn = 560; // the widest a bottom sheet of a worklist grows
inline constexpr int matrixColumn = 56; // the least width of one role's column of the permission matrix
inline constexpr int matrixLabel = 380; // the capability names of the permission matrix
inline constexpr int dayCircle = 38; // the round mark of a calendar day
inline constexpr int countMarker = 13; // the height of a day's visit-count pill
inline constexpr int countMarkerText = 9; // the text of that pill
inline constexpr int dateDialog = 360; // the calendar of a date dialog
inline constexpr int formColumn = 1080; // the widest a long form grows
inline constexpr int pickerSheetColumn = 680; // the widest the patient picker's bottom sheet grows
inline constexpr int formPhoto = 96; // the round photo of a patient on the patient form
inline constexpr int pairField = 300; // two fields of a pair stand side by side from twice this width
inline constexpr int detailLabel = 110; // the label column of a detail sheet's rows
inline constexpr int procedureDetail = 520; // the widest the procedure detail dialog's content grows
inline constexpr int procedureDetailWithGrid = 652; // the same with the tooth grid one row an arch
inline constexpr int procedureGridWindow = 780; // the window width from which that grid takes one row an arch
inline constexpr int narrowDialogWindow = 600; // below this window width a dialog keeps close to its edges
} // namespace size

// Line widths, in pixels.
namespace stroke {
inline constexpr double focus = 1.5; // a focused field's outline
inline constexpr double ring = 2; // a focus or selection ring
inline constexpr double spinner = 2; // the ring of a small busy mark
inline constexpr double spinnerPage = 3; // the ring of a page's busy mark
} // namespace stroke

// Drawn symbols, on their own 24-unit grid that the painter scales to the symbol's size token.
namespace glyph {
inline constexpr double grid = 24; // the units across a symbol
inline constexpr double corner = 1.2; // the corner of a drawn screen or phone
} // namespace glyph

// Corner radii, in pixels.
namespace radius {
inline constexpr int bar = 2; // the ends of a progress bar
inline constexpr int xs = 6; // swatches, small marks
inline constexpr int sm = 8; // chips, fields
inline constexpr int md = 10; // tiles
inline constexpr int lg = 12; // boxes inside a card
inline constexpr int xl = 16; // cards and dialogs
inline constexpr int sheet = 24; // the top corners of a bottom sheet
inline constexpr int box = 14; // a preview box inside a card
inline constexpr int countMarker = 7; // a day's visit-count pill
// the round ends of a pill: half its height
constexpr double pill(double height) { return height / 2.0; }
} // namespace radius

} // namespace orvik::tokens
