#include "text_rewrite.h"

#include "commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace demo {

namespace {

// The document in a buffer with kSlack bytes of room behind it.  Only the
// document's own text is searched: the room is not text, so a keyword of
// spaces cannot match in it.
class WorkingText {
public:
    WorkingText(const std::string &document, const std::string &keyword, const std::string &replacement)
        : keyword_(keyword), replacement_(replacement),
          length_(static_cast<int32_t>(document.size())),
          working_length_(length_ + kSlack)
    {
        // The library needs room for the longest text one call can make,
        // and one byte more for the NUL it writes behind it.
        const size_t growth = replacement.size() > keyword.size() ? replacement.size() - keyword.size() : 0;
        buffer_.assign(static_cast<size_t>(working_length_) + growth + 1, ' ');
        std::copy(document.begin(), document.end(), buffer_.begin());
    }

    // Replaces the first match at or after start; its position, or -1 when
    // there is none or when the replacement would not fit (out_of_room()).
    int32_t Replace(StrReplaceFn str_replace, int32_t start)
    {
        int32_t new_length = 0;
        const int32_t p = str_replace(buffer_.data(), keyword_.c_str(), replacement_.c_str(),
                                      length_, start, &new_length);
        if (p < 0)
            return -1;
        if (new_length > working_length_) {
            // It pushed the document's own text past the room: put the
            // match back as it was, moving the tail home again.
            const size_t k = keyword_.size(), r = replacement_.size();
            std::memmove(&buffer_[p + k], &buffer_[p + r], static_cast<size_t>(length_) - p - k);
            std::memcpy(&buffer_[p], keyword_.data(), k);
            out_of_room_ = true;
            return -1;
        }
        length_ = new_length;
        return p;
    }

    bool out_of_room() const { return out_of_room_; }

    // The text without the spaces at its end; those at its start stay, so
    // the positions found still point at the replacements.
    std::string TrimmedText() const
    {
        int32_t n = length_;
        while (n > 0 && buffer_[n - 1] == ' ')
            --n;
        return std::string(buffer_.data(), static_cast<size_t>(n));
    }

private:
    const std::string &keyword_;
    const std::string &replacement_;
    std::vector<char> buffer_;
    int32_t length_;                // the document's own text: buffer_[0 .. length_-1]
    const int32_t working_length_;  // the document's length at the start plus the room
    bool out_of_room_ = false;
};

} // namespace

Rewrite RewriteAll(StrReplaceFn str_replace, const std::string &document,
                   const std::string &keyword, const std::string &replacement, int32_t start)
{
    WorkingText work(document, keyword, replacement);
    Rewrite result;
    // Every pass starts at least one character further on and the text
    // never outgrows the room, so the run ends.
    for (int32_t p; (p = work.Replace(str_replace, start)) >= 0; start = p + 1) {
        result.found_pos = p;
        ++result.changes;
    }
    result.out_of_room = work.out_of_room();
    result.text = work.TrimmedText();
    return result;
}

Rewrite RewriteOne(StrReplaceFn str_replace, const std::string &document,
                   const std::string &keyword, const std::string &replacement, int32_t start)
{
    WorkingText work(document, keyword, replacement);
    Rewrite result;
    result.found_pos = work.Replace(str_replace, start);
    result.changes = result.found_pos >= 0 ? 1 : 0;
    result.out_of_room = work.out_of_room();
    result.text = work.TrimmedText();
    return result;
}

} // namespace demo
