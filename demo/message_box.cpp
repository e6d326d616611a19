// The demo's message box: the window-bound half of what the demo says.
#include "message_box.h"

#include "forms.h"

namespace demo {

static_assert(kDemoBoxStyle == (MB_OK | MB_ICONEXCLAMATION));

void Box(const std::string &text, const char *title)
{
    forms::MsgBox(text, kDemoBoxStyle, title);
}

}  // namespace demo
