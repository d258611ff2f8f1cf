#pragma once
// What the core tells the machine beyond pixels and DOS calls: that a pass
// begins, where a click means a key, and what a pass showed. A machine without
// a pointer, a title bar or drives that come and go ignores them.
#include <cstdint>

// A new pass begins, before anything of it is drawn.
void BeginPass();
// The buttons declared so far are gone.
void ForgetHotspots();
// A click inside (left, top) to (right, bottom), both corners included, types `key`.
void DeclareHotspot(int16_t left, int16_t top, int16_t right, int16_t bottom, char key);
// The pass of drive label `label` (drive `drive`, 0 = current) is on screen.
void ReportPassShown(char label, uint8_t drive, bool readable, int32_t used_percent,
                     int32_t free_percent);
