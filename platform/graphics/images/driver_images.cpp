// The five built-in drivers: which adapters each one serves and
// the geometry, colours and memory layout of every mode.
#include "platform/graphics.h"
#include "platform/graphics/driver_files.h"
#include "platform/graphics/images/images.h"
#include "platform/machine.h"

namespace {

struct ModeEntry {
  int16_t adapter;
  int16_t mode;
  uint16_t width;
  uint16_t height;
  uint8_t max_colour;
  VideoLayout layout;
};

// The image's name is the stem of the driver file that serves its adapters.
template <size_t N>
constexpr DriverImage BuildDriverImage(const ModeEntry (&modes)[N]) {
  namespace f = image_format;
  // More modes would run past the fixed byte array, whose capacity allows for four entries and the
  // checksum.
  static_assert(N <= f::MaxDriverModes);
  // Only the first entry picks the name, so all modes in one table must belong to adapters with
  // the same file stem.
  const char* name = DriverFileStem(modes[0].adapter);
  // Zero-filling supplies the NUL padding after a short name and clears the bytes beyond the
  // checksum.
  DriverImage image{};
  uint8_t* b = image.bytes;
  b[0] = 'V', b[1] = 'G', b[2] = 'D', b[3] = 'R', b[4] = f::Version;
  for (size_t i = 0; i < f::DriverNameSize && name[i] != '\0'; ++i)
    b[f::DriverNameOffset + i] = static_cast<uint8_t>(name[i]);
  b[f::DriverModeCountOffset] = static_cast<uint8_t>(N);
  for (size_t i = 0; i < N; ++i) {
    uint8_t* m = b + f::DriverModesOffset + i * f::DriverModeSize;
    // Adapter and mode get one byte each, so both numbers must stay within 0 to 255 for FindMode
    // to match them.
    m[0] = static_cast<uint8_t>(modes[i].adapter);
    m[1] = static_cast<uint8_t>(modes[i].mode);
    f::WriteU16(m, 2, modes[i].width);
    f::WriteU16(m, 4, modes[i].height);
    m[6] = modes[i].max_colour;
    m[7] = static_cast<uint8_t>(modes[i].layout);
  }
  // Four EGA/VGA modes give a body of 16 + 4 * 8 = 48 bytes: the checksum goes at offset 48 and
  // the stored length is 50. The length must be written before the sum is taken, because the sum
  // covers it.
  const size_t body = f::DriverModesOffset + N * f::DriverModeSize;
  f::WriteU16(b, 5, static_cast<uint16_t>(body + 2));
  f::WriteU16(b, body, f::Checksum(b, body));
  return image;
}

using L = VideoLayout;

constexpr ModeEntry CgaModes[] = {
    {CgaAdapter, AdapterMode, 640, 200, 1, L::Cga640x200},
    {McgaAdapter, AdapterMode, 640, 480, 1, L::Mcga640x480},
};
constexpr ModeEntry EgaVgaModes[] = {
    {EgaAdapter, AdapterMode, 640, 350, 15, L::Ega640x350},
    {Ega200Adapter, AdapterMode, 640, 200, 15, L::Ega640x200},
    {EgaMonoAdapter, AdapterMode, 640, 350, 3, L::EgaMono640x350},
    {VgaAdapter, AdapterMode, 640, 480, 15, L::Vga640x480},
};
constexpr ModeEntry HercModes[] = {{HerculesAdapter, AdapterMode, 720, 348, 1, L::Herc720x348}};
// DetectAdapter does not return AttAdapter, so this mode is entered only when InitGraph is given
// that adapter number explicitly.
constexpr ModeEntry AttModes[] = {{AttAdapter, AdapterMode, 640, 400, 1, L::Att640x400}};
constexpr ModeEntry Pc3270Modes[] = {{Pc3270Adapter, AdapterMode, 720, 350, 1, L::Pc3270_720x350}};

}  // namespace

// The extern declarations in images.h give these constants external linkage; a constexpr object
// would otherwise be private to this source.
constexpr DriverImage CgaDriverImage = BuildDriverImage(CgaModes);
constexpr DriverImage EgaVgaDriverImage = BuildDriverImage(EgaVgaModes);
constexpr DriverImage HercDriverImage = BuildDriverImage(HercModes);
constexpr DriverImage AttDriverImage = BuildDriverImage(AttModes);
constexpr DriverImage Pc3270DriverImage = BuildDriverImage(Pc3270Modes);
