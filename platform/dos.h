#pragma once
// The DOS and PC services the core uses: drives and directories, the command
// line and environment, keys, the speaker, the console and the end of the program.
#include <cstdint>

#include "platform/short_string.h"

// Starts the service layer: console bound to the screen, Ctrl-Break armed,
// delay loop calibrated, no scan code kept from an earlier key.
void StartPlatform();

// Bytes of drive `drive` (0 = current, 1 = A:); -1 when it cannot be read.
int64_t DiskSize(uint8_t drive);
int64_t DiskFree(uint8_t drive);

// The current directory of the current drive: letter, ":\", path; at most 79 characters.
ShortString CurrentDirectory();

// "X:" selects drive X (15 when DOS does not accept it); a longer path then
// changes directory as a whole. 0 on success, else the DOS error code.
int16_t ChangeDirectory(const ShortString& path);

// Command-line words are runs of characters above 32. Parameter 1 is the
// first word (empty when there is none, as is parameter 0); the count is their number.
ShortString CommandLineParameter(uint16_t number);
uint16_t CommandLineParameterCount();

// The value of the first entry that starts with NAME= (name upper-cased, cut to 31).
ShortString EnvironmentValue(const ShortString& name);

// The bare name first, then each directory of the ";"-separated list; the first
// candidate that is neither a directory nor a volume label, else empty.
ShortString SearchFile(const ShortString& name, const ShortString& directories);

// Waits for a key, no echo. A key without a character gives 0, then its scan code.
// A Ctrl-Break noticed here ends the program with exit code 255.
uint8_t ReadKey();

// Only a to z change.
char UpperCase(char c);

// The speaker: a square wave at `frequency_hz` (18 Hz or less does nothing), and off.
void ToneOn(uint16_t frequency_hz);
void ToneOff();
void Delay(uint16_t ms);

// Straight to the screen, not through standard output.
void ConsoleWrite(const ShortString& text);
void ConsoleWriteLine(const ShortString& text);

// Ends the program at once; no exit routines run.
[[noreturn]] void EndProgram(uint8_t exit_code);

// The BIOS equipment word.
uint16_t EquipmentWord();
// Diskette drives fitted, from the equipment word: 1 to 4 (2 when none are flagged).
uint8_t FloppyCount();
