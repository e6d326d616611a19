// Replace way 1: the FIND command selects, the document box replaces its
// selection.
#include "form1.h"

bool Form1::Way1MayReplace(FindOutcome outcome) const
{
    // Only an occurrence of the keyword is replaced: the match the search
    // made, or, when it found nothing, a selection left standing that is
    // one.  Any other selection is the user's, never asked to change.
    if (outcome == FindOutcome::kFound)
        return true;
    return outcome == FindOutcome::kNotFound && Text1.SelLength() != 0 &&
           SelectionIsKeyword(Check10.Value() == 0);
}

void Form1::Command11_Click()
{
    if (!ReplaceMayStart())
        return;
    const std::string replacement = Text4.Text();

    // The library is bound before anything changes: should it fail, the
    // search stops with its box, and the user's selection must not then be
    // replaced as if nothing had been found.
    if (Check11.Value() == 1) {
        if (library.StrFind() != nullptr)
            Way1ReplaceAll(replacement);
        return;
    }
    if (Command10.Caption() == demo::kFinishCaption || library.StrFind() == nullptr)
        return;
    if (Way1MayReplace(Find())) {
        if (!ReplacementFits(replacement)) {
            demo::Box(demo::NoRoomText(true));
            return;
        }
        Text1.SetFocus();
        Text1.ReplaceSelection(replacement);
    }
}

void Form1::Way1ReplaceAll(const std::string &replacement)
{
    // A replacement holding the keyword after its first character makes a
    // new match with every pass; the growth bound ends such a run.  It is
    // tested before each replacement, as way 2 does: one that would take
    // the text past the room is not made.
    // The growth is counted, not measured: the text's length is a
    // conversion of the whole document under Wine, at every pass.  The
    // box's limit is held against the length the box keeps, free to ask
    // for (the user may type between two passes).
    Way1Run run;
    way1_run_ = &run;
    long long grown = 0;
    bool out_of_room = false, box_full = false;
    int32_t count = 0;
    for (;;) {
        if (!Way1MayReplace(Find()))
            break;
        const long long growth = static_cast<long long>(replacement.size()) - Text1.SelLength();
        box_full = !ReplacementFits(replacement);
        if (grown + growth > demo::kGrowthRoom || box_full) {
            out_of_room = true;
            break;
        }
        Text1.ReplaceSelection(replacement);
        grown += growth;
        ++count;
        Text1.SetFocus();
        // The window stays responsive; the handlers that run here may stop
        // the run, and no command starts meanwhile (see HandleMessage).
        forms::DoEvents();
        if (!IsWindow(Text1.hWnd())) {
            way1_run_ = nullptr;
            return;  // the window was closed meanwhile
        }
        if (run.stop || Command10.Caption() == demo::kFinishCaption)
            break;
    }
    way1_run_ = nullptr;
    Text2.SetText(demo::ChangesText(count));
    if (out_of_room)
        demo::Box(demo::NoRoomText(box_full));
    if (run.open_file_after)
        open_new_file_Click();
}
