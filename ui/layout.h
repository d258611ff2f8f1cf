#pragma once
// Where everything on the meter screen goes: the one place for its positions.
// Positions that follow the screen's size are functions of GetMaxX (max_x) and
// GetMaxY (max_y); the centre is (max_x / 2, max_y / 2) in integer division.
#include <cstdint>

struct ScreenPoint {
  int16_t x, y;
};
struct ScreenBox {  // both corners included
  int16_t left, top, right, bottom;
};

// Every panel: bevel and outlines at insets 0 to 3, its face from this inset.
constexpr int16_t PanelFaceInset = 4;

// The fixed frame: the whole screen raised, and inside it a sunken well.
constexpr int16_t InnerWellInset = 8;

// The meter track along the top: x from MeterLeft (where the fill starts) to
// MeterRight = max_x - MeterRightMargin; its frame is a sunken panel whose face
// is the track.
constexpr int16_t MeterLeft = 30;
constexpr int16_t MeterTop = 22;
constexpr int16_t MeterBottom = 34;
constexpr int16_t MeterRightMargin = 30;

// The drive label in the box at the left end of the meter, and the box that
// is erased before it.
constexpr ScreenPoint DriveLabelAt = {15, MeterTop};
constexpr ScreenBox DriveLabelBox = {14, 20, 24, MeterBottom};

// The side labels under the two ends of the meter, and the bars that erase them.
constexpr int16_t SideLabelTop = 40;
constexpr int16_t SideLabelBottom = 60;
constexpr int16_t SideLabelTextY = 50;
constexpr int16_t UsedLabelX = 0;
constexpr int16_t FreeLabelLeftOfMeterRight = 140;
constexpr int16_t UsedLabelEraseLeft = 14;
constexpr int16_t UsedLabelEraseRight = 150;
constexpr int16_t FreeLabelEraseLeftOfMaxX = 180;

// The centre panel and what is written in it.
constexpr int16_t ResultPanelWidth = 200;
constexpr int16_t ResultPanelHeight = 80;
constexpr ScreenPoint ResultPanelAt(int16_t max_x, int16_t max_y) {
  return {static_cast<int16_t>(max_x / 2 - 120), static_cast<int16_t>(max_y / 2 - 55)};
}
constexpr ScreenPoint WorkingAt(int16_t max_x, int16_t max_y) {
  return {static_cast<int16_t>(max_x / 2 - 90), static_cast<int16_t>(max_y / 2 - 30)};
}
constexpr ScreenPoint MissingDiskAt(int16_t max_x, int16_t max_y) {
  return {static_cast<int16_t>(max_x / 2 - 110), static_cast<int16_t>(max_y / 2 - 30)};
}
// Size, used and free bytes, one row each, FigureRowPitch apart; row 0 is the size.
constexpr int16_t FigureRowPitch = 20;
constexpr ScreenPoint FigureAt(int16_t max_x, int16_t max_y, int16_t row) {
  return {static_cast<int16_t>(max_x / 2 - 80),
          static_cast<int16_t>(max_y / 2 - 40 + FigureRowPitch * row)};
}

// The hint bar along the bottom, the hint at its left and the notice at its right.
constexpr int16_t HintBarLeft = 20;       // and its distance from the right edge
constexpr int16_t HintBarAboveMaxY = 43;  // its top
constexpr int16_t HintBarHeight = 20;
constexpr int16_t HintTextX = 45;
constexpr int16_t HintTextAboveMaxY = 39;
constexpr int16_t NoticeLeftOfMaxX = 300;

// The drive row near the bottom: labels at DriveRowLeft + pitch * (n - 1).
constexpr int16_t DriveRowLeft = 50;
constexpr int16_t DriveRowAboveBottom = 65;
constexpr int16_t DriveButtonPitch = 20;
constexpr int16_t DriveButtonSize = 20;
// A button's square starts this far left of and above its label.
constexpr int16_t DriveLabelInsetX = 7;
constexpr int16_t DriveLabelInsetY = 5;
