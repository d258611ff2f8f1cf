// Host-side helper of the DOSBox checks.
//   dos_check_tool screen SIM.png DOSBOX.png
//     Pixel for pixel: every colour number of volgauge-sim's screen must show as
//     one colour of DOSBox's capture, different numbers as different colours
//     (DOSBox's palette for a mode need not be the simulator's). A capture at a
//     whole multiple of the mode's size (DOSBox doubles 200-line modes) is
//     compared block by block. Exit 0 when they agree.
//   dos_check_tool tones FILE.wav
//     The tone segments of a DOSBox wave capture (16-bit PCM), one a line:
//     start_ms length_ms frequency_hz; a segment is a run of loud 5 ms
//     windows, at least 15 ms long.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/sim/png_file.h"

namespace {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool ReadRgb(const std::string& path, RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

int CompareScreens(const std::string& sim_path, const std::string& dosbox_path) {
  const auto read = sim::ReadScreenPng(sim_path);
  if (!read) {
    std::cerr << sim_path << ": " << read.Error() << '\n';
    return 2;
  }
  const sim::Screen& screen = *read;
  RgbImage shot;
  if (!ReadRgb(dosbox_path, shot)) {
    std::cerr << dosbox_path << ": not a readable PNG\n";
    return 2;
  }
  if (shot.width % screen.width != 0 || shot.height % screen.height != 0) {
    std::cout << "sizes differ: simulator " << screen.width << "x" << screen.height << ", DOSBox "
              << shot.width << "x" << shot.height << '\n';
    return 1;
  }
  const int sx = shot.width / screen.width, sy = shot.height / screen.height;
  std::map<int, uint32_t> shown;  // colour number -> RGB seen
  std::map<uint32_t, int> owner;  // RGB -> colour number
  long wrong = 0;
  int first_x = -1, first_y = -1;
  int left = screen.width, right = -1, top = screen.height, bottom = -1;  // where they differ
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const uint8_t* p = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
      const uint32_t rgb = static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
      const int colour = screen.At(x / sx, y / sy);
      auto [seen, fresh] = shown.emplace(colour, rgb);
      auto [taken, new_rgb] = owner.emplace(rgb, colour);
      if (seen->second != rgb || taken->second != colour) {
        if (wrong++ == 0) first_x = x / sx, first_y = y / sy;
        left = std::min(left, x / sx), right = std::max(right, x / sx);
        top = std::min(top, y / sy), bottom = std::max(bottom, y / sy);
      }
    }
  }
  std::cout << "mode " << screen.width << "x" << screen.height << " captured at " << shot.width
            << "x" << shot.height << "; colours:";
  for (const auto& [colour, rgb] : shown) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", rgb);
    std::cout << ' ' << colour << "=#" << hex;
  }
  std::cout << "\n";
  if (wrong != 0) {
    std::cout << wrong << " pixels differ, the first at x=" << first_x << " y=" << first_y
              << ", all within x=" << left << ".." << right << " y=" << top << ".." << bottom << '\n';
    return 1;
  }
  return 0;
}

int PrintTones(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") {
    std::cerr << path << ": not a wave file\n";
    return 2;
  }
  auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
  const unsigned channels = u16(22);
  const unsigned rate = u16(24) | u16(26) << 16;
  std::vector<double> left;
  for (size_t at = 44; at + 2 * channels <= bytes.size(); at += 2 * channels)
    left.push_back(static_cast<int16_t>(u16(at)));
  // 5 ms windows: a square wave of 100 Hz or more changes sign in each, so a
  // window is loud when its samples span a wide range.
  const size_t window = rate / 200;
  std::vector<bool> loud;
  for (size_t i = 0; i + window <= left.size(); i += window) {
    double low = left[i], high = left[i];
    for (size_t k = 0; k < window; ++k) low = std::min(low, left[i + k]), high = std::max(high, left[i + k]);
    loud.push_back(high - low > 2000);
  }
  for (size_t i = 0; i < loud.size();) {
    if (!loud[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < loud.size() && loud[j]) ++j;
    const size_t a = i * window, b = j * window;
    double mean = 0;
    for (size_t k = a; k < b; ++k) mean += left[k];
    mean /= static_cast<double>(b - a);
    // Both directions of crossing count: a short low tone has few periods.
    std::vector<size_t> crossings;
    for (size_t k = a + 1; k < b; ++k)
      if ((left[k - 1] - mean < 0) != (left[k] - mean < 0)) crossings.push_back(k);
    const double hz = crossings.size() > 2
                          ? (crossings.size() - 1) * static_cast<double>(rate) / 2 /
                                static_cast<double>(crossings.back() - crossings.front())
                          : 0;
    if ((j - i) * 5 >= 15)
      std::printf("%zu %zu %.0f\n", a * 1000 / rate, (b - a) * 1000 / rate, hz);
    i = j;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "screen") return CompareScreens(args[1], args[2]);
  if (args.size() == 2 && args[0] == "tones") return PrintTones(args[1]);
  std::cerr << "usage: dos_check_tool screen SIM.png DOSBOX.png | tones FILE.wav\n";
  return 2;
}
