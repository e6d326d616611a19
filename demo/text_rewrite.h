// Replace way 2's text processing, apart from the window: the library
// rewrites the document, which may grow by at most kGrowthRoom characters.
#pragma once

#include "library_types.h"

#include <cstdint>
#include <string>

namespace demo {

struct Rewrite {
    std::string text;          // the document afterwards, without spaces at its end
    int32_t found_pos = -1;    // where the last replacement kept stands, -1 for none
    int32_t changes = 0;       // replacements made
    bool out_of_room = false;  // a replacement was not made: it would not fit
};

// Replaces every match of keyword from start on, each search going on one
// character after the start of the previous replacement.  Costs time in
// proportion to the document and the replacements made.
Rewrite RewriteAll(StrReplaceFn str_replace, const std::string &document,
                   const std::string &keyword, const std::string &replacement, int32_t start);

// Replaces the first match at or after start.
Rewrite RewriteOne(StrReplaceFn str_replace, const std::string &document,
                   const std::string &keyword, const std::string &replacement, int32_t start);

}  // namespace demo
