// Replace way 2's text processing, apart from the window: the library
// rewrites the document, which may grow by at most the room it is given,
// and the rewritten text goes back into the document box as the few changes
// that make it.
#pragma once

#include "library_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct Rewrite {
    std::string text;          // the document afterwards, without spaces at its end
    int32_t found_pos = -1;    // where the last replacement kept stands, -1 for none
    int32_t changes = 0;       // replacements made
    bool out_of_room = false;  // a replacement was not made: it would not fit
};

// Replaces every match of keyword from start on, each search going on one
// character after the start of the previous replacement, and stops before
// a replacement that would grow the text by more than `room` in all.
// Costs time in proportion to the document and the replacements made.
Rewrite RewriteAll(StrReplaceFn str_replace, const std::string &document,
                   const std::string &keyword, const std::string &replacement, int32_t start,
                   long long room);

// Replaces the first match at or after start, if it fits the room.
Rewrite RewriteOne(StrReplaceFn str_replace, const std::string &document,
                   const std::string &keyword, const std::string &replacement, int32_t start,
                   long long room);

// One change to a text: the `length` characters from `start` give way to
// `text`.
struct TextEdit {
    int32_t start = 0;
    int32_t length = 0;
    std::string text;
};

// Changes that turn `before` into `after`, to be made in the order given:
// first the spaces at the end of `before` that `after` does not end with,
// then the one stretch between what the two begin and end with alike.
// Each lies behind the next, so every position counts in `before`.  After
// a rewrite the changes hold little more than the replacements made; a
// comparison of the two texts is all they cost.
std::vector<TextEdit> EditsBetween(std::string_view before, std::string_view after);

}  // namespace demo
