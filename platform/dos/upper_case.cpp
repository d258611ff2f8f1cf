/*
 * Forwards to AsciiUpper, so both names fold case alike.
 */
#include "platform/dos.h"

char UpperCase(char c) { return AsciiUpper(c); }
