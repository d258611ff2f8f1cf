#pragma once
// Forgets a scan code kept from an earlier read; part of starting the layer.
void ResetKeyboard();
