// VGBREAK.COM: stays resident and later delivers one Ctrl-Break the way the
// BIOS keyboard handler does, for the DOSBox checks: DOSBox under Xvfb gets no
// Ctrl-Break from the X keyboard.
//
// It fires once the next program has taken INT 1Bh and has been waiting for a
// key (polling INT 16h AH=01h) for a few timer ticks, so the break lands in a
// key wait, not in the drawing before it. Then, as the BIOS does: the keyboard
// buffer emptied and 0000h put in it, bit 7 of 0040:0071 set, INT 1Bh called.
//
// BIOS data (0040:): 1Ah buffer head, 1Ch tail, 71h break flag, 80h/82h the
// buffer's start and end offsets. Vector n lives at 0000:(4 * n).
#include "platform/pc/bios.h"

asm(R"(
        .pushsection .text.resident,"ax"
        .code16
        # INT 16h: note every "is a key waiting?" question.
        .globl  BreakLaterKeyboard
BreakLaterKeyboard:
        cmp     $0x01, %ah
        jne     1f
        movb    $1, %cs:BreakLaterPolled
1:      ljmpw   *%cs:BreakLaterOld16

        # INT 1Ch, 18.2 times a second.
        .globl  BreakLaterTimer
BreakLaterTimer:
        cmpb    $0, %cs:BreakLaterFired
        jne     .Lchain
        push    %ax
        push    %bx
        push    %ds
        xor     %ax, %ax
        mov     %ax, %ds
        mov     0x1b * 4, %ax
        cmp     %cs:BreakLaterOld1B, %ax
        jne     .Ltaken
        mov     0x1b * 4 + 2, %ax
        cmp     %cs:BreakLaterOld1B + 2, %ax
        jne     .Ltaken
        # Polls from before the program took INT 1Bh are not its key wait.
        movb    $0, %cs:BreakLaterPolled
        jmp     .Ldone
.Ltaken:
        cmpb    $0, %cs:BreakLaterPolled
        je      .Ldone
        movb    $0, %cs:BreakLaterPolled
        incb    %cs:BreakLaterWaits
        cmpb    $4, %cs:BreakLaterWaits
        jb      .Ldone
        movb    $1, %cs:BreakLaterFired
        mov     $0x40, %ax
        mov     %ax, %ds
        orb     $0x80, 0x71
        mov     0x1a, %bx
        movw    $0, (%bx)
        add     $2, %bx
        cmp     0x82, %bx
        jb      2f
        mov     0x80, %bx
2:      mov     %bx, 0x1c
        int     $0x1b
.Ldone:
        pop     %ds
        pop     %bx
        pop     %ax
.Lchain:
        ljmpw   *%cs:BreakLaterOld1C

        .globl  BreakLaterOld16, BreakLaterOld1C, BreakLaterOld1B
BreakLaterOld16:  .word 0, 0
BreakLaterOld1C:  .word 0, 0
BreakLaterOld1B:  .word 0, 0
BreakLaterPolled: .byte 0
BreakLaterWaits:  .byte 0
BreakLaterFired:  .byte 0
        .code16gcc
        .popsection
)");

extern "C" {
void BreakLaterKeyboard();
void BreakLaterTimer();
extern uint16_t BreakLaterOld16[2], BreakLaterOld1C[2], BreakLaterOld1B[2];
extern char __bss_end[];
}

using namespace pc;

namespace {

void SaveVector(uint8_t number, uint16_t* old) {
  old[0] = PeekWord(0, static_cast<uint16_t>(number * 4));
  old[1] = PeekWord(0, static_cast<uint16_t>(number * 4 + 2));
}

// INT 21h 25h: DS:DX, and DS is ours.
void SetVector(uint8_t number, void (*handler)()) {
  Regs r;
  r.ax = static_cast<uint16_t>(0x2500 | number);
  r.dx = Near(reinterpret_cast<const void*>(handler));
  Interrupt<0x21>(r);
}

}  // namespace

extern "C" [[noreturn]] void ComMain() {
  SaveVector(0x1B, BreakLaterOld1B);
  SaveVector(0x16, BreakLaterOld16);
  SaveVector(0x1C, BreakLaterOld1C);
  SetVector(0x16, BreakLaterKeyboard);
  SetVector(0x1C, BreakLaterTimer);
  // Keep the PSP and the whole image: the handlers and their words are in it.
  Regs keep;
  keep.ax = 0x3100;
  keep.dx = static_cast<uint16_t>((Near(__bss_end) + 15) / 16);
  Interrupt<0x21>(keep);
  for (;;) {
  }
}
