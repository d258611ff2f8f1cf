#pragma once
// Screen positions that more than one routine depends on.
#include <cstdint>

// The meter track along the top: x from MeterLeft to GetMaxX - MeterRightMargin.
constexpr int16_t MeterLeft = 30;
constexpr int16_t MeterTop = 22;
constexpr int16_t MeterBottom = 34;
constexpr int16_t MeterRightMargin = 30;

// The drive row near the bottom: labels at DriveRowLeft + pitch * (n - 1).
constexpr int16_t DriveRowLeft = 50;
constexpr int16_t DriveRowAboveBottom = 65;
constexpr int16_t DriveButtonPitch = 20;
constexpr int16_t DriveButtonSize = 20;
// A button's square starts this far left of and above its label.
constexpr int16_t DriveLabelInsetX = 7;
constexpr int16_t DriveLabelInsetY = 5;

// The side labels under the two ends of the meter.
constexpr int16_t SideLabelTop = 40;
constexpr int16_t SideLabelBottom = 60;
constexpr int16_t SideLabelTextY = 50;
