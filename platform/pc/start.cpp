// Start-up of VOLGAUGE.COM and the three interrupt handlers, in assembly
// because they run before (or beside) the compiler's 32-bit-prefixed code.
//
// DOS loads a .COM at PSP:0100h with CS = DS = ES = SS = PSP and SP near FFFEh.
// FLAGS bits 12-15: always set on an 8086/186, always clear on a 286 in real
// mode, writable on a 386 or later.
//
// The start-up ends by calling ComMain(), which must not return: VOLGAUGE.COM's
// is in program_main.cpp; the DOS-side test helpers bring their own.
asm(R"(
        .pushsection .text.start,"ax"
        .code16
        .globl  _start
_start:
        cld
        pushf
        pop     %bx
        mov     %bx, %ax
        and     $0x0fff, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xf000, %ax
        cmp     $0xf000, %ax
        je      .Lno386
        mov     %bx, %ax
        or      $0xf000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        test    $0xf000, %ax
        jz      .Lno386
        and     $0x0fff, %bx
        push    %bx
        popf
        # The compiler's code addresses through ESP and EBP: their top halves
        # must be zero, and DOS does not promise that.
        movzwl  %sp, %esp
        xorl    %ebp, %ebp
        # DOS does not clear the memory past the file image.
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep     stosb
        mov     $__init_array_start, %si
.Lctor:
        cmp     $__init_array_end, %si
        jae     .Lctors_done
        push    %si
        calll   *(%si)
        pop     %si
        add     $4, %si
        jmp     .Lctor
.Lctors_done:
        calll   ComMain
.Lno386:
        mov     $.Lmsg386, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4cff, %ax
        int     $0x21

        # INT 1Bh (Ctrl-Break from the keyboard) and INT 23h (Ctrl-C seen by
        # DOS): note it; the next key read ends the program.
        .globl  VolGaugeBreakHandler
VolGaugeBreakHandler:
        movb    $1, %cs:VolGaugeBreakFlag
        iretw

        # INT 24h (critical error): AL = 3 fails the DOS call instead of
        # asking Abort, Retry, Fail.
        .globl  VolGaugeCriticalErrorHandler
VolGaugeCriticalErrorHandler:
        mov     $3, %al
        iretw
        .code16gcc
        .popsection

        .pushsection .data
        .globl  VolGaugeBreakFlag
VolGaugeBreakFlag: .byte 0
        .popsection
        .pushsection .rodata
.Lmsg386: .ascii "VolGauge needs a 386 or later.\r\n$"
        .popsection
)");
