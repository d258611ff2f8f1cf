// Drives, directories, files, the command tail and the environment through DOS.
//
// INT 21h:  0Eh select drive (DL, 0 = A:)          19h current drive -> AL (0 = A:)
//           36h disk space (DL, 0 = current): AX sectors per cluster (FFFFh: no
//               such drive), BX free clusters, CX bytes per sector, DX clusters
//           3Bh change directory (DS:DX)            43h/00h attributes (DS:DX) -> CX
//           47h current directory (DL, DS:SI, 64 bytes, no drive or leading "\")
//           Carry set: AX = DOS error code.
// PSP:      2Ch environment segment ("NAME=value" NUL ... NUL NUL)
//           80h command tail length, 81h the tail
#include "platform/machine.h"
#include "platform/pc/bios.h"

namespace {

using namespace pc;

constexpr uint16_t PspEnvironment = 0x2C;
constexpr uint16_t PspTailLength = 0x80;
constexpr uint16_t PspTail = 0x81;

// A DOS path as the ASCIIZ text DOS wants, in our own segment.
struct AsciizPath {
  char chars[256];
  explicit AsciizPath(const ShortString& path) {
    for (uint8_t i = 0; i < path.length; ++i) chars[i] = path[i];
    chars[path.length] = '\0';
  }
};

struct ClusterCounts {
  bool known = false;
  uint32_t bytes_per_cluster = 0;
  uint16_t free_clusters = 0;
  uint16_t clusters = 0;
};

ClusterCounts QueryClusters(uint8_t drive) {
  Regs r;
  r.ax = 0x3600;
  r.dx = drive;
  Interrupt<0x21>(r);
  ClusterCounts space;
  if (r.ax == 0xFFFF) return space;
  space.known = true;
  // In full: sectors per cluster times bytes per sector exceeds 16 bits on
  // large drives (64 KB clusters), and cutting it would show a wrong size.
  space.bytes_per_cluster = static_cast<uint32_t>(r.ax) * r.cx;
  space.free_clusters = r.bx;
  space.clusters = r.dx;
  return space;
}

}  // namespace

int64_t MachineDiskSize(uint8_t drive) {
  const ClusterCounts space = QueryClusters(drive);
  return space.known ? static_cast<int64_t>(space.bytes_per_cluster) * space.clusters : -1;
}

int64_t MachineDiskFree(uint8_t drive) {
  const ClusterCounts space = QueryClusters(drive);
  return space.known ? static_cast<int64_t>(space.bytes_per_cluster) * space.free_clusters : -1;
}

void MachineSelectDrive(uint8_t drive0) {
  Regs r;
  r.ax = 0x0E00;
  r.dx = drive0;
  Interrupt<0x21>(r);
}

uint8_t MachineCurrentDrive() {
  Regs r;
  r.ax = 0x1900;
  Interrupt<0x21>(r);
  return static_cast<uint8_t>(r.ax & 0xFF);
}

ShortString MachineCurrentDirectory(uint8_t drive) {
  char buffer[64] = {};
  Regs r;
  r.ax = 0x4700;
  r.dx = drive;
  r.si = Near(buffer);
  Interrupt<0x21>(r);
  ShortString directory;
  if (r.carry) return directory;
  for (uint8_t i = 0; i < sizeof buffer && buffer[i] != '\0'; ++i) Append(directory, buffer[i]);
  return directory;
}

int16_t MachineChangeDirectory(const ShortString& path) {
  const AsciizPath text(path);
  Regs r;
  r.ax = 0x3B00;
  r.dx = Near(text.chars);
  Interrupt<0x21>(r);
  return r.carry ? static_cast<int16_t>(r.ax) : 0;
}

int16_t MachineFileAttributes(const ShortString& path, uint16_t& attributes) {
  const AsciizPath text(path);
  Regs r;
  r.ax = 0x4300;
  r.dx = Near(text.chars);
  Interrupt<0x21>(r);
  if (r.carry) return static_cast<int16_t>(r.ax);
  attributes = r.cx;
  return 0;
}

void MachineNoteDosCall(const DosCall&) {}

ShortString MachineCommandTail() {
  const uint16_t psp = DataSegment();
  ShortString tail;
  const uint8_t length = PeekByte(psp, PspTailLength);
  // At most 127 bytes fit the PSP; a carriage return ends the tail.
  for (uint16_t i = 0; i < length && i < 127; ++i) {
    const char c = static_cast<char>(PeekByte(psp, static_cast<uint16_t>(PspTail + i)));
    if (c == '\r') break;
    Append(tail, c);
  }
  return tail;
}

bool MachineEnvironmentEntry(uint16_t index, ShortString& entry) {
  const uint16_t segment = PeekWord(DataSegment(), PspEnvironment);
  if (segment == 0) return false;
  // The block is at most 32 KB; a damaged one without its closing NUL stops there.
  constexpr uint16_t EnvironmentLimit = 0x8000;
  uint16_t offset = 0;
  for (uint16_t i = 0;; ++i) {
    if (offset >= EnvironmentLimit || PeekByte(segment, offset) == 0) return false;
    if (i == index) break;
    while (offset < EnvironmentLimit && PeekByte(segment, offset) != 0) ++offset;
    ++offset;
  }
  entry = ShortString{};
  for (; offset < EnvironmentLimit; ++offset) {
    const char c = static_cast<char>(PeekByte(segment, offset));
    if (c == '\0') break;
    Append(entry, c);
  }
  return true;
}
