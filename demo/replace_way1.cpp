// Replace way 1: the FIND command selects, the document box replaces its
// selection.
#include "form1.h"

void Form1::Command11_Click()
{
    if (!ReplaceMayStart())
        return;
    const std::string replacement = Text4.Text();

    // The library is bound before anything changes: should it fail, the
    // search stops with its box, and the user's selection must not then be
    // replaced as if nothing had been found.
    if (Check11.Value() != 1) {
        if (Command10.Caption() == demo::kFinishCaption || library.StrFind() == nullptr)
            return;
        Command10_Click();
        if (Text1.SelLength() != 0) {
            if (!ReplacementFits(replacement)) {
                demo::Box(demo::NoRoomText(true));
                return;
            }
            Text1.SetFocus();
            Text1.ReplaceSelection(replacement);
        }
        return;
    }

    if (library.StrFind() == nullptr)
        return;
    // A replacement holding the keyword after its first character makes a
    // new match with every pass; the growth bound ends such a run.  It is
    // tested before each replacement, as way 2 does: one that would take
    // the text past the room is not made.
    // The growth is counted, not measured: the text's length is a
    // conversion of the whole document under Wine, at every pass.  The
    // box's limit is held against the length the box keeps, free to ask
    // for (the user may type between two passes).
    long long grown = 0;
    bool out_of_room = false, box_full = false;
    int32_t count = 0;
    for (;;) {
        Command10_Click();
        const int selected = Text1.SelLength();
        if (selected == 0)
            break;
        const long long growth = static_cast<long long>(replacement.size()) - selected;
        box_full = !ReplacementFits(replacement);
        if (grown + growth > demo::kGrowthRoom || box_full) {
            out_of_room = true;
            break;
        }
        Text1.ReplaceSelection(replacement);
        grown += growth;
        ++count;
        Text1.SetFocus();
        forms::DoEvents();
        if (!IsWindow(Text1.hWnd()))
            return;  // the window was closed meanwhile
        if (Command10.Caption() == demo::kFinishCaption)
            break;
    }
    Text2.SetText(demo::ChangesText(count));
    if (out_of_room)
        demo::Box(demo::NoRoomText(box_full));
}
