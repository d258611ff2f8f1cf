#pragma once
#include <cstdint>

// The look of panels, captions and drive buttons. Only the value 1 counts as
// sunken; any other value is drawn raised.
using PanelStyle = uint8_t;
constexpr PanelStyle Raised = 0;
constexpr PanelStyle Sunken = 1;
