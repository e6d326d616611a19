// The demo's message box, apart from its texts (messages.cpp builds without
// the window).
#include "messages.h"

#include "forms.h"

namespace demo {

static_assert(kDemoBoxStyle == (MB_OK | MB_ICONEXCLAMATION));

void Box(const std::string &text, const char *title)
{
    forms::MsgBox(text, kDemoBoxStyle, title);
}

}  // namespace demo
