#pragma once
#include <string>

namespace linux_machine {
// The program's console line: to the controlling terminal, past any redirection,
// else to standard error. DOS's "\r\n" becomes "\n" (a terminal adds the CR).
void ConsoleWrite(const std::string& text);
}  // namespace linux_machine
