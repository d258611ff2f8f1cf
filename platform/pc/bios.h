#pragma once
// Software interrupts, port I/O and far memory for the real PC, from g++ -m16
// code in the tiny model (CS = DS = ES = SS = the PSP's segment).
#include <cstdint>

namespace pc {

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  uint16_t es = 0;    // out only: ES after the call
  bool carry = false;  // out only
};

// INT n; n must be a constant. EBP is kept around the call because some BIOSes
// clobber BP; ES is restored because the compiler assumes ES = DS.
template <uint8_t N>
inline void Interrupt(Regs& r) {
  uint32_t a = r.ax, b = r.bx, c = r.cx, d = r.dx, s = r.si, di = r.di;
  uint16_t es = 0;
  uint8_t carry = 0;
  asm volatile(
      "push %%ebp\n\tpushw %%ds\n\tpopw %%es\n\tint %[n]\n\tpop %%ebp\n\t"
      "movw %%es, %[es]\n\tpushw %%ds\n\tpopw %%es"
      : "+a"(a), "+b"(b), "+c"(c), "+d"(d), "+S"(s), "+D"(di), [es] "=m"(es), "=@ccc"(carry)
      : [n] "i"(N)
      : "memory", "cc");
  r.ax = static_cast<uint16_t>(a), r.bx = static_cast<uint16_t>(b);
  r.cx = static_cast<uint16_t>(c), r.dx = static_cast<uint16_t>(d);
  r.si = static_cast<uint16_t>(s), r.di = static_cast<uint16_t>(di);
  r.es = es;
  r.carry = carry != 0;
}

inline void OutByte(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" ::"a"(value), "Nd"(port));
}
inline void OutWord(uint16_t port, uint16_t value) {
  asm volatile("outw %0, %1" ::"a"(value), "Nd"(port));
}
inline uint8_t InByte(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

// Far memory through FS: g++ has no __seg_fs address space (C has).
inline uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %b0"
               : "=q"(value)
               : "r"(static_cast<uint32_t>(segment)), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}
inline uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %w0"
               : "=r"(value)
               : "r"(static_cast<uint32_t>(segment)), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}
inline void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%1)" ::"r"(static_cast<uint32_t>(segment)),
               "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
}
inline void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%1)" ::"r"(static_cast<uint32_t>(segment)),
               "r"(static_cast<uint32_t>(offset)), "r"(value)
               : "memory");
}

inline uint16_t DataSegment() {
  uint16_t segment;
  asm volatile("movw %%ds, %w0" : "=r"(segment));
  return segment;
}

// The BIOS data area and its tick counter (18.2 a second, about 55 ms each).
constexpr uint16_t BiosData = 0x0040;
inline uint16_t TickLow() { return PeekWord(BiosData, 0x6C); }

// Near offset of an object of ours, for DS:DX and DS:SI arguments.
inline uint16_t Near(const volatile void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(const_cast<const void*>(p)));
}

}  // namespace pc
