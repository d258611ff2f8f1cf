#pragma once

// The main screen: the fixed frame once, then one pass per drive chosen,
// until Esc; the start directory is current again when it returns.
void RunDiskMeter();
