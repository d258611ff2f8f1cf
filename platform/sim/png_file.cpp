#include "platform/sim/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/graphics/palette.h"
#include "platform/hosted/shown_value.h"

namespace sim {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

namespace {

// libpng reports a failure by jumping back here, without printing it.
[[noreturn]] void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Encodes the screen into the open file; false when libpng gave up (a write
// that failed among them).
bool Encode(FILE* file, const Screen& screen) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp gives 0 when first passed; a later libpng error comes back here with 1 and takes the
  // cleanup branch. png and info are set before this point and not changed after it, so they still
  // hold their values then.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screen.width, screen.height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const int colours = PaletteSize(screen.layout);
  // PaletteSize must not give more than 16 for any layout that reaches this.
  png_color palette[16];
  for (int i = 0; i < colours; ++i) {
    const Rgb rgb = PaletteColour(screen.layout, static_cast<uint8_t>(i));
    palette[i] = {rgb.r, rgb.g, rgb.b};
  }
  png_set_PLTE(png, info, palette, colours);
  png_write_info(png, info);
  for (int y = 0; y < screen.height; ++y)
    png_write_row(png, screen.pixels.data() + static_cast<size_t>(y) * screen.width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

hosted::Result<void> WriteScreenPng(const std::string& path, const Screen& screen) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return hosted::Failure{"cannot write " + hosted::EscapedControls(path) + ": " + std::strerror(errno)};
  errno = 0;
  bool written = Encode(file, screen);
  int reason = written ? 0 : errno;
  // The last bytes reach the disk only now: a full disk shows here.
  if (std::fflush(file) != 0 && written) written = false, reason = errno;
  if (std::ferror(file) && written) written = false, reason = errno;
  if (std::fclose(file) != 0 && written) written = false, reason = errno;
  if (written) return {};
  std::remove(path.c_str());  // a cut-off picture would pass for a screen
  return hosted::Failure{"cannot write " + hosted::EscapedControls(path) + ": " +
                         std::strerror(reason != 0 ? reason : EIO)};
}

namespace {

enum class Decoded { Screen, Undecodable, NotPalette };

// The picture into `screen`, which the caller owns: libpng's jump back on a
// fault must not skip over an object changed after setjmp.
Decoded Decode(FILE* file, Screen& screen) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Decoded::Undecodable;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Decoded::NotPalette;
  }
  screen.width = static_cast<int>(png_get_image_width(png, info));
  screen.height = static_cast<int>(png_get_image_height(png, info));
  screen.pixels.assign(static_cast<size_t>(screen.width) * screen.height, 0);
  for (int y = 0; y < screen.height; ++y)
    png_read_row(png, screen.pixels.data() + static_cast<size_t>(y) * screen.width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return Decoded::Screen;
}

}  // namespace

hosted::Result<Screen> ReadScreenPng(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return hosted::Failure{"cannot read " + path};
  Screen screen;
  switch (Decode(file.get(), screen)) {
    case Decoded::Screen: return screen;
    case Decoded::NotPalette: return hosted::Failure{path + " is not an 8-bit palette PNG"};
    case Decoded::Undecodable: break;
  }
  return hosted::Failure{"cannot decode " + path};
}

}  // namespace sim
