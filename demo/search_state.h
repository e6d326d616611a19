// Where the find and replace commands search: the position they share and
// the rules that move it.  Window-free: the commands give it what their
// searches found, and it alone changes its fields.
#pragma once

#include <cstdint>

namespace demo {

class SearchState {
public:
    SearchState() = default;
    // A state as given: new_search non-zero marks the next search as new.
    SearchState(int32_t new_search, int32_t next_start, int32_t found_pos)
        : new_search_(new_search), next_start_(next_start), found_pos_(found_pos)
    {
    }

    // -1 while the next search is to begin at the document's start, else 0.
    int32_t new_search() const { return new_search_; }
    // Where the next search begins: one past the start of the last match.
    int32_t next_start() const { return next_start_; }
    // The last search's match, -1 when it found none.
    int32_t found_pos() const { return found_pos_; }

    // Start-up and the keyword box's focus: the next search begins at 0.
    // The positions stay until that search.
    void MarkNew() { new_search_ = -1; }
    // What every search does first; the position it begins at.
    int32_t BeginSearch()
    {
        if (new_search_ != 0)
            next_start_ = 0;
        new_search_ = 0;
        return next_start_;
    }
    // A search's result: a match at `position` sends the next search one
    // character past its start, so that overlapping matches are found;
    // none (-1) leaves it where it was.
    void Found(int32_t position)
    {
        found_pos_ = position;
        if (position >= 0)
            next_start_ = position + 1;
    }
    // A run that replaced every match from next_start on: the next search
    // begins at the start again.
    void RanToEnd()
    {
        found_pos_ = -1;
        next_start_ = 0;
    }

private:
    int32_t new_search_ = 0;
    int32_t next_start_ = 0;
    int32_t found_pos_ = 0;
};

}  // namespace demo
