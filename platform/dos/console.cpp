/*
 * Passes text to the machine's console; a line ends in CR LF.
 */
#include "platform/dos.h"
#include "platform/machine.h"

void ConsoleWrite(const ShortString& text) { MachineConsoleWrite(text); }

void ConsoleWriteLine(const ShortString& text) {
  MachineConsoleWrite(text);
  MachineConsoleWrite(Str("\r\n"));
}
