#pragma once

// The sizes of the home dashboard's own views (day ribbon, figures, lists and the desktop layout), in pixels;
// the shared ones are in theme_tokens.h.
namespace orvik::tokens::home {

// The day ribbon, regular and compact.
inline constexpr int ribbonLabelWidth = 64;
inline constexpr int ribbonLabelWidthCompact = 24;
inline constexpr int ribbonLegendWidth = 256; // the legend's asked width: its three entries side by side
inline constexpr int ribbonWidth = 384; // the ribbon's asked width: the labels and a readable stretch of day
inline constexpr int ribbonLabelSpacing = 10;
inline constexpr int ribbonLabelSpacingCompact = 6;
inline constexpr int ribbonLaneSpacing = 6;
inline constexpr int ribbonLaneSpacingCompact = 5;
inline constexpr int ribbonLaneCompact = 24;
inline constexpr int ribbonAxis = 16;
inline constexpr int ribbonLegendGap = 10;
inline constexpr int ribbonLegendGapCompact = 9;
inline constexpr int ribbonSwatch = 10;
inline constexpr int ribbonSwatchCompact = 8;
inline constexpr int ribbonSwatchRadius = 3;
inline constexpr int ribbonLegendItemGap = 12;
inline constexpr int ribbonSwatchTextGap = 5;
inline constexpr int blockRadius = 7;
inline constexpr int blockRadiusCompact = 5;
inline constexpr int blockInset = 6;
inline constexpr int blockInsetCompact = 4;
inline constexpr int blockStripe = 3;
inline constexpr int blockStripeCompact = 2;
inline constexpr int blockMinText = 30;
inline constexpr int blockMinTextCompact = 24;
inline constexpr int openMinText = 24;
inline constexpr int openMinTextCompact = 16;
inline constexpr int blockGap = 1; // on each side of a block
inline constexpr int badgeGap = 4;
inline constexpr int nowLine = 2;
inline constexpr int nowPillPadH = 6;
inline constexpr int nowPillPadV = 2;
inline constexpr double dashStroke = 1.5;
inline constexpr double dashLength = 4;
inline constexpr double dashSpace = 4;
inline constexpr double legendDashStroke = 1;
inline constexpr double legendDashLength = 2;
inline constexpr double legendDashSpace = 2;

// The figure views.
inline constexpr int gaugeWidth = 196;
inline constexpr int gaugeHeight = 104;
inline constexpr double gaugeStroke = 13;
inline constexpr double gaugeCentreAlign = 0.72; // from -1 (top) to 1 (bottom)
inline constexpr int sparkline = 24;
inline constexpr double sparkStroke = 2;
inline constexpr int progressBar = 7;
inline constexpr int agingBar = 6;
inline constexpr int agingGap = 2;
inline constexpr int deltaPadH = 8;
inline constexpr int deltaPadV = 2;
inline constexpr int deltaArrow = 16;
inline constexpr int kpiHeaderGap = 8;
inline constexpr int kpiStackGap = 4;
inline constexpr int kpiValueGap = 6;
inline constexpr int kpiSubGap = 4;
inline constexpr int kpiVisualGap = 8;
inline constexpr int kpiPadH = 18;
inline constexpr int kpiPadV = 12;
inline constexpr int kpiCorner = 14;

// The list and chrome views.
inline constexpr int cardRadius = 16;
inline constexpr int cardPadH = 18;
inline constexpr int cardPadV = 14;
inline constexpr int cardHeaderGap = 10;
inline constexpr int pillMinHeight = 44;
inline constexpr int pillPadH = 18;
inline constexpr int pillPadV = 8;
inline constexpr int pillIcon = 14;
inline constexpr int pillIconGap = 7;
inline constexpr int chipPadH = 10;
inline constexpr int chipPadV = 4;
inline constexpr int rowPadH = 10;
inline constexpr int rowPadV = 8;
inline constexpr int rankGap = 12;
inline constexpr int titleSubGap = 2;
inline constexpr int avatar = 34;
inline constexpr int avatarGap = 11;
inline constexpr int avatarInset = 4;
inline constexpr int rowRadius = 6;
inline constexpr int marker = 6;
inline constexpr int markerDrop = 6;
inline constexpr int deskLineGap = 7;
inline constexpr int weekGap = 10;
inline constexpr int weekTopRadius = 5;
inline constexpr int weekFootRadius = 2;
inline constexpr int weekLabelGap = 6;
inline constexpr int briefBulletGap = 6;
inline constexpr int briefActionGap = 12;
inline constexpr int greetingGap = 10;
inline constexpr int greetingGapCompact = 6;
inline constexpr int statusGap = 6;
inline constexpr int statusGapCompact = 4;
inline constexpr int searchWidth = 252;
inline constexpr int searchRadius = 12;
inline constexpr int searchPadH = 13;
inline constexpr int searchPadV = 10;
inline constexpr int searchIcon = 16;
inline constexpr int searchGap = 9;
inline constexpr int shortcutRadius = 6;
inline constexpr int shortcutPadH = 6;
inline constexpr int shortcutPadV = 2;
inline constexpr int totalPillPadH = 10;
inline constexpr int totalPillPadV = 4;
inline constexpr int wrapGap = 8;
inline constexpr int wrapLineGap = 6;

// The desktop layout.
inline constexpr int pagePadH = 30;
inline constexpr int pagePadV = 24;
inline constexpr int gaugePanel = 252;
inline constexpr int sectionGap = 14;
inline constexpr int greetingBelow = 18;
inline constexpr int greetingRowDrop = 8;
inline constexpr int buttonGap = 10;
inline constexpr int ribbonBody = 160;
inline constexpr int weekBody = 80;
inline constexpr int gridNeeds = 122; // the bottom grid's width ratio
inline constexpr int gridUpNext = 92;
inline constexpr int gridRight = 80;
inline constexpr int desktopFrom = 1000;
inline constexpr int errorIcon = 40;
inline constexpr int errorGap = 14;

// The mobile layout.
inline constexpr int mobilePad = 16;
inline constexpr int kpiRailTile = 152;
inline constexpr int kpiRailGap = 9;
inline constexpr int kpiRailPadH = 13;
inline constexpr int kpiRailPadV = 11;
inline constexpr int kpiRailContent = 124; // the width the rail's tile headers are laid out for
inline constexpr int todayFigureGap = 8;
inline constexpr int todayFlowGap = 4;
inline constexpr int todayOwnGap = 6;
inline constexpr int todayBarGap = 10;
inline constexpr int todayDividerAbove = 12;
inline constexpr int todayDividerBelow = 10;
inline constexpr int todayRibbonGap = 8;
inline constexpr int upNextHeadGap = 10;

// The lab bench.
inline constexpr int labContentMax = 1080;
inline constexpr int labRowIcon = 22;
inline constexpr int labRowGap = 12;
inline constexpr int labLineGap = 2;

// The AI hub and the patient picker.
inline constexpr int aiContentMax = 1080;
inline constexpr int aiPad = 24;
inline constexpr int aiIntroGap = 16;
inline constexpr int aiBannerGap = 12;
inline constexpr int aiBannerPad = 16;
inline constexpr int aiBannerRadius = 12;
inline constexpr int aiHeaderGap = 12;
inline constexpr int aiSectionGap = 20;
inline constexpr int aiEndGap = 56;
inline constexpr int aiColumnMin = 440;
inline constexpr int aiColumnGap = 12;
inline constexpr int aiCardRadius = 16;
inline constexpr int aiCardPad = 16;
inline constexpr int aiCardBelow = 12;
inline constexpr int aiToolSquare = 44;
inline constexpr int aiToolIcon = 24;
inline constexpr int aiSparkle = 14;
inline constexpr int aiTitleGap = 16;
inline constexpr int aiTrailingGap = 8;
inline constexpr int pickerMax = 680;
inline constexpr int pickerPad = 16;
inline constexpr int pickerListPadV = 8;
inline constexpr int pickerRowGap = 12;
inline constexpr int pickerAvatar = 40;
inline constexpr int pickerEmptyArt = 220;

} // namespace orvik::tokens::home
