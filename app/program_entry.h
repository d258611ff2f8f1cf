#pragma once

// The whole program: platform start with the graphics layer reset, graphics,
// the meter until Esc, text mode again, exit code 0. Never returns.
[[noreturn]] void VolGaugeMain();
