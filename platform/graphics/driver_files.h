#pragma once
// The driver file that serves each adapter, by the stem of its name: the
// built-in driver images carry it, and a driver that is not registered is
// reported by it ("Device driver file not found (EGAVGA.BGI)").
#include <cstdint>

#include "platform/graphics.h"

constexpr const char* DriverFileStem(int16_t adapter) {
  switch (adapter) {
    case CgaAdapter:
    case McgaAdapter:
      return "CGA";
    case EgaAdapter:
    case Ega200Adapter:
    case EgaMonoAdapter:
    case VgaAdapter:
      return "EGAVGA";
    case HerculesAdapter:
      return "HERC";
    case AttAdapter:
      return "ATT";
    case Pc3270Adapter:
      return "PC3270";
    default:
      return "";
  }
}
