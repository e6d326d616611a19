// The demo's message box, apart from its texts (messages.h builds without
// the window).
#pragma once

#include "messages.h"

#include <string>

namespace demo {

// Shows a demo message box: modal, exclamation icon, OK only.
void Box(const std::string &text, const char *title = kDemoTitle);

}  // namespace demo
