// The literal Replace way 2 run, as the demo made it before its runs were
// windowed: the whole document in one buffer with the growth room behind
// it, one library call after the other.  The reference for the real one.
#pragma once

#include "text_rewrite.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace literal_rewrite {

// Holds a document in one oversized buffer and lets the library edit it in place, one replacement
// per call. RewriteAll and RewriteOne each build one, call Replace, then read out_of_room() and
// TrimmedText(). Replace returns -1 both for no match and for no room, so only out_of_room() tells
// them apart.
class WorkingText {
public:
    WorkingText(const std::string &document, const std::string &keyword,
                const std::string &replacement, int32_t room)
        : keyword_(keyword), replacement_(replacement),
          length_(static_cast<int32_t>(document.size())), working_length_(length_ + room)
    {
        // The library writes before the limit is checked, so one replacement past the limit and
        // its final NUL must still fit. With 5 bytes, room 1 and "a" to "abc", the limit is 6 and
        // the buffer 9.
        const size_t growth =
            replacement.size() > keyword.size() ? replacement.size() - keyword.size() : 0;
        buffer_.assign(static_cast<size_t>(working_length_) + growth + 1, ' ');
        std::copy(document.begin(), document.end(), buffer_.begin());
    }

    int32_t Replace(demo::StrReplaceFn str_replace, int32_t start)
    {
        int32_t new_length = 0;
        const int32_t p = str_replace(buffer_.data(), keyword_.c_str(), replacement_.c_str(),
                                      length_, start, &new_length);
        if (p < 0)
            return -1;
        if (new_length > working_length_) {
            const size_t k = keyword_.size(), r = replacement_.size();
            // Undo: the tail moves back first, since restoring a longer keyword's place needs the
            // old tail offset; length_ still holds the old length.
            std::memmove(&buffer_[p + k], &buffer_[p + r], static_cast<size_t>(length_) - p - k);
            std::memcpy(&buffer_[p], keyword_.data(), k);
            out_of_room_ = true;
            return -1;
        }
        length_ = new_length;
        return p;
    }

    bool out_of_room() const { return out_of_room_; }

    std::string TrimmedText() const
    {
        // Trailing spaces go even if the document itself ended in them.
        int32_t n = length_;
        while (n > 0 && buffer_[n - 1] == ' ')
            --n;
        return std::string(buffer_.data(), static_cast<size_t>(n));
    }

private:
    // References, so both strings must outlive this object.
    const std::string &keyword_;
    const std::string &replacement_;
    std::vector<char> buffer_;
    // Declared before working_length_, whose initializer reads it.
    int32_t length_;
    const int32_t working_length_;
    bool out_of_room_ = false;
};

inline demo::Rewrite RewriteAll(demo::StrReplaceFn str_replace, const std::string &document,
                                const std::string &keyword, const std::string &replacement,
                                int32_t start, int32_t room)
{
    WorkingText work(document, keyword, replacement, room);
    demo::Rewrite result;
    // The search resumes inside the inserted text: "a" to "aa" with room 2 makes two changes, then
    // runs out of room.
    for (int32_t p; (p = work.Replace(str_replace, start)) >= 0; start = p + 1) {
        result.found_pos = p;
        ++result.changes;
    }
    result.out_of_room = work.out_of_room();
    result.text = work.TrimmedText();
    return result;
}

inline demo::Rewrite RewriteOne(demo::StrReplaceFn str_replace, const std::string &document,
                                const std::string &keyword, const std::string &replacement,
                                int32_t start, int32_t room)
{
    WorkingText work(document, keyword, replacement, room);
    demo::Rewrite result;
    result.found_pos = work.Replace(str_replace, start);
    result.changes = result.found_pos >= 0 ? 1 : 0;
    result.out_of_room = work.out_of_room();
    result.text = work.TrimmedText();
    return result;
}

}  // namespace literal_rewrite
