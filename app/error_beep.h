#pragma once

// Two tones, low then high, for a drive that cannot be read; the speaker is left off.
void ErrorBeep();
