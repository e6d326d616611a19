// Replace way 3: each match is selected and the two-halved button asks
// YES (left half) or NO (right half).
#include "form1.h"

#include <cmath>

namespace {

// Nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double x)
{
    const double down = std::floor(x);
    const double rest = x - down;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0))
        return down + 1.0;
    return down;
}

}  // namespace

void Form1::Command4_MouseDown(int /*Button*/, int /*Shift*/, float X, float /*Y*/)
{
    // Any mouse button counts; a press exactly at the middle leaves the
    // previous answer in force.
    const double half = RoundHalfEven(Command4.Width() / 2.0);
    if (half > X)
        pressed_half = 1;
    else if (half < X)
        pressed_half = 2;
}

void Form1::Command4_Click()
{
    if (!ReplaceMayStart())
        return;

    if (Command4.Caption().rfind(demo::kWay3SearchPrefix, 0) != 0) {
        // Answer mode; next_start already lies one past the match's start.
        // YES replaces only a match: a selection the user has moved since
        // (or a caret alone) is no answer to the question, and is not
        // overwritten.
        if (pressed_half == 1 && SelectionIsKeyword(false)) {
            const std::string replacement = Text4.Text();
            if (!ReplacementFits(replacement)) {
                // Not made: the question stands.
                demo::Box(demo::NoRoomText(true));
                return;
            }
            Text1.ReplaceSelection(replacement);
            Text1.SetFocus();
            forms::DoEvents();
            if (!IsWindow(Command4.hWnd()))
                return;  // the window was closed meanwhile
        } else {
            // NO, no press yet, or no match: the caret goes to the
            // selection's start.
            Text1.SetSelLength(0);
            Text1.SetFocus();
        }
        Command4.SetCaption(demo::kWay3NextCaption);
        return;
    }

    const demo::StrFindFn str_find = library.StrFind();
    if (str_find == nullptr)
        return;  // the box has said why; nothing has changed
    const int32_t start = search.BeginSearch();

    // Always case-sensitive, one match at a time.
    const forms::WaitCursor wait(DocumentIsLarge());
    const std::string text = Text1.Text();
    const std::string keyword = Text3.Text();
    const int32_t found =
        str_find(text.c_str(), keyword.c_str(), static_cast<int32_t>(text.size()), start);
    search.Found(found);
    if (found < 0) {
        Command4.SetCaption(demo::kWay3Caption);
        Text2.SetText(demo::kDoneText);
        return;
    }
    Command4.SetCaption(demo::kWay3AnswerCaption);
    Text1.SetFocus();
    Text1.Select(found, static_cast<int>(keyword.size()));
    UpdateCaretLabel();
}
