// Texts and small steps shared by the Find command and the replace commands.
#pragma once

#include "forms.h"

#include <cstdint>
#include <string>

class Form1;

namespace demo {

// How much one click may grow the document: Replace way 2's slack of spaces,
// and the bound of a Replace way 1 run.
inline constexpr int32_t kSlack = 5000;

inline constexpr char kDoneText[] = "Done, there is no more matching keywords";
inline constexpr char kBoxEmptyText[] = " Replace text box empty !!";
inline constexpr char kNoRoomText[] =
    "There is no more room: one click can add at most 5000 characters to the text.\r\n"
    "The next replacement was not made.";

// The demo message box: exclamation icon, OK only, the demo's title.
void Box(const std::string &text);

// The status line after a replace-all run.
std::string ChangesText(int32_t count);

// The same text lower-cased in the user's locale; the length is kept.
std::string Lowered(std::string text);

// Selects length characters from start and scrolls them into view: what
// setting the selection start and then its length gives, in one step
// (under Wine each selection message to a large box costs milliseconds).
void Select(const forms::TextBox &box, int start, int length);

// Replaces the box's selection (or inserts at the caret) through the edit
// control's own message; the change cannot be undone.
void ReplaceSelection(const forms::TextBox &box, const std::string &replacement);

// What every replace command does first: the presence check, then the
// message box when the keyword or the replacement box is empty.  False when
// the command must stop there.
bool ReplaceMayStart(Form1 &form);

// A search after the keyword box had the focus begins at position 0.
void BeginSearch(Form1 &form);

} // namespace demo
