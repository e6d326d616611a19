// Writing a rewritten text into the document box.
#pragma once

#include "forms.h"

#include <string>

namespace demo {

// Gives the document box the text `after` where it holds `before`, leaving
// the box as setting its whole text does (nothing selected, the caret and
// the view at the start, nothing to undo, not modified) but writing only
// what differs: under Wine setting the text measures every line again,
// seconds on a long document, while a replacement in it costs tens of
// milliseconds.
void ShowText(const forms::TextBox &box, const std::string &before, const std::string &after);

}  // namespace demo
