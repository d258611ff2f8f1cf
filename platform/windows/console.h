#pragma once
// The program's console on Windows. VOLGAUGE.EXE is a windowed program: a
// console that started it is attached at start, so that its line can go there
// and Ctrl+C or Ctrl+Break there reach the program.
#include <functional>
#include <string>

namespace windows {

// Attaches to the parent's console, if there is one; `interrupt` runs (on a
// thread of its own) for Ctrl+C and Ctrl+Break in it.
void StartConsole(std::function<void()> interrupt);
// The program's console line: to the console that started it, else to standard
// error when that goes somewhere, else each line in a message box.
void ConsoleWrite(const std::string& text);
// --help and --version: to standard output when it goes somewhere, else to the
// console, else in a message box.
void PrintText(const std::string& text);
// Shows what is left of an unfinished line.
void FlushConsole();

}  // namespace windows
