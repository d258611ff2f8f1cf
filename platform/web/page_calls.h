#pragma once
// What the page's script does for the machine. The three calls that wait
// (a key, a pause in the pacing, the browser's storage figures) unwind the
// program's stack and are called again when the page resumes it: binaryen's
// Asyncify pass rewrites the module so (see page/volgauge.js).
#include <cstddef>
#include <cstdint>

#define PAGE_CALL(name) __attribute__((import_module("page"), import_name(#name)))

extern "C" {
// Real time, ms: the page's performance.now(), 0 at the navigation's start.
PAGE_CALL(now_ms) double PageNowMs();
// Waits until a key, a click or a Ctrl-Break has been handed in; `key_read`
// counts the program's key reads (1 = the first).
PAGE_CALL(wait_input) void PageWaitInput(uint32_t key_read);
// Waits about `ms`, the page showing and taking events meanwhile.
PAGE_CALL(sleep_ms) void PageSleepMs(int32_t ms);
// This page's storage as the browser reports it now, as exact integers: the
// quota in figures[0], the quota less the usage in figures[1] (as reported:
// it may be below 0 or above the quota). One of StorageAnswer.
PAGE_CALL(storage) int32_t PageStorage(int64_t* figures);
enum StorageAnswer : int32_t { StorageFigures = 0, StorageNone = 1, StorageTooSlow = 2 };
// The screen: a new mode, a finished picture (RGBA), back to text.
PAGE_CALL(enter_graphics) void PageEnterGraphics(int32_t width, int32_t height);
PAGE_CALL(present) void PagePresent(const uint8_t* rgba, int32_t width, int32_t height);
PAGE_CALL(leave_graphics) void PageLeaveGraphics();
// Timer channel 2 with `divisor` (0: off) from machine time `machine_ms`.
PAGE_CALL(speaker) void PageSpeaker(double machine_ms, int32_t divisor);
PAGE_CALL(console_write) void PageConsoleWrite(const char* text, int32_t length);
// What a pass showed: `letter`, readable, the shares, what the letter stands for
// (0 the page's storage, 1 a drive of the sample PC), and the centre panel's
// words as the screen shows them (the three figures, or the missing-disk message).
PAGE_CALL(pass_shown) void PagePassShown(int32_t letter, int32_t readable, int32_t used_percent,
                                         int32_t free_percent, int32_t source,
                                         const char* panel, int32_t panel_length);
// The drive row as drawn, when the program waits for a key: the letters of its
// buttons, and the one drawn pressed in (0: none).
PAGE_CALL(drive_row) void PageDriveRow(const char* letters, int32_t count, int32_t pressed);
[[noreturn]] PAGE_CALL(exit) void PageExit(int32_t code);
}
