#include "app/error_beep.h"

#include "platform/dos.h"

void ErrorBeep() {
  ToneOn(140);
  Delay(40);
  ToneOff();
  Delay(20);
  ToneOn(280);
  Delay(40);
  ToneOff();
}
