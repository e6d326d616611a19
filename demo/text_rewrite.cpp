#include "text_rewrite.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace demo {

namespace {

// Rewriting the whole document in one buffer would move the document's
// whole tail at every replacement, which makes a run quadratic.  Instead
// each library call gets a small window: the text from where no later
// search can reach back to, up to a short stretch past the next match.
// The window holds the very bytes the whole text holds there, so every call
// finds and replaces exactly what it would in the whole text; what lies
// before the next search's start is final and goes to the output.
//
// The stretch of the document that a window takes on starts short, so that
// the library's tail move after a match stays short, and doubles while no
// match turns up, so that a sparse document costs few calls.
constexpr size_t kFirstStretch = 256;
constexpr size_t kLongestStretch = size_t{1} << 20;

class WindowedRun {
public:
    WindowedRun(StrReplaceFn str_replace, const std::string &document, const std::string &keyword,
                const std::string &replacement, int32_t start, long long room)
        : str_replace_(str_replace), document_(document), keyword_(keyword),
          replacement_(replacement), room_left_(room), lead_(start)
    {
        output_.reserve(document.size());
    }

    // Replaces up to most matches (or all, for a negative most) and returns
    // what the document then is.
    Rewrite Run(int32_t most)
    {
        Rewrite result;
        // With a negative start or an empty keyword the library finds
        // nothing, wherever it looks.
        const bool can_match = lead_ >= 0 && !keyword_.empty();
        while (can_match && result.changes != most) {
            TakeStretch();
            int32_t new_length = 0;
            const int32_t p = str_replace_(window_.data(), keyword_.c_str(), replacement_.c_str(),
                                           static_cast<int32_t>(window_length_),
                                           static_cast<int32_t>(lead_), &new_length);
            if (p < 0) {
                if (next_ == document_.size())
                    break;  // the window held the rest of the text
                PassOverNoMatch();
                continue;
            }
            const long long growth =
                static_cast<long long>(new_length) - static_cast<long long>(window_length_);
            if (growth > room_left_) {
                Undo(static_cast<size_t>(p));
                result.out_of_room = true;
                break;
            }
            room_left_ -= growth;
            window_length_ = static_cast<size_t>(new_length);
            result.found_pos = static_cast<int32_t>(output_.size()) + p;
            ++result.changes;
            // The next search starts one character after the replacement's start.
            lead_ = static_cast<long long>(p) + 1;
            Flush(std::min(static_cast<size_t>(lead_), window_length_));
            stretch_ = kFirstStretch;
        }
        output_.append(window_.data(), window_length_);
        output_.append(document_, next_, std::string::npos);
        size_t n = output_.size();
        while (n > 0 && output_[n - 1] == ' ')
            --n;
        output_.resize(n);
        result.text = std::move(output_);
        return result;
    }

private:
    // Tops the window up from the document until it holds the stretch and
    // a keyword's length past the search start (a window emptied by a
    // search that found nothing always takes more), with the room one
    // replacement and the library's NUL need behind it.
    void TakeStretch()
    {
        const size_t want = stretch_ + keyword_.size();
        const long long ahead = static_cast<long long>(window_length_) - lead_;
        const size_t missing = ahead <= 0 ? want
                               : ahead < static_cast<long long>(want)
                                   ? want - static_cast<size_t>(ahead)
                                   : 0;
        const size_t take = std::min(missing, document_.size() - next_);
        const size_t growth =
            replacement_.size() > keyword_.size() ? replacement_.size() - keyword_.size() : 0;
        if (window_.size() < window_length_ + take + growth + 1)
            window_.resize(window_length_ + take + growth + 1);
        std::memcpy(window_.data() + window_length_, document_.data() + next_, take);
        window_length_ += take;
        next_ += take;
    }

    // No match starts before the window's last K-1 bytes, so no later match
    // can start there either: everything before them, and before the next
    // search's start, is final.
    void PassOverNoMatch()
    {
        const long long keep_from =
            static_cast<long long>(window_length_) - static_cast<long long>(keyword_.size()) + 1;
        const long long final_end = std::max(lead_, std::max(keep_from, 0LL));
        const size_t n = std::min(static_cast<size_t>(final_end), window_length_);
        lead_ = final_end;
        Flush(n);
        stretch_ = std::min(stretch_ * 2, kLongestStretch);
    }

    // Moves the window's first n bytes to the output.
    void Flush(size_t n)
    {
        output_.append(window_.data(), n);
        std::memmove(window_.data(), window_.data() + n, window_length_ - n);
        window_length_ -= n;
        lead_ -= static_cast<long long>(n);
    }

    // Puts the match at p back as it was, moving the window's tail home.
    void Undo(size_t p)
    {
        const size_t k = keyword_.size(), r = replacement_.size();
        std::memmove(&window_[p + k], &window_[p + r], window_length_ - p - k);
        std::memcpy(&window_[p], keyword_.data(), k);
    }

    const StrReplaceFn str_replace_;
    const std::string &document_;
    const std::string &keyword_;
    const std::string &replacement_;
    std::string output_;        // the final text, in front of the window
    std::vector<char> window_;  // the text from the output's end on, then room
    size_t window_length_ = 0;  // the text in window_
    size_t next_ = 0;           // the first document byte not yet taken into the window
    long long room_left_;       // how much more the text may grow
    long long lead_;            // where the next search starts, from the window's start
    size_t stretch_ = kFirstStretch;
};

}  // namespace

Rewrite RewriteAll(StrReplaceFn str_replace, const std::string &document,
                   const std::string &keyword, const std::string &replacement, int32_t start,
                   long long room)
{
    // Every pass starts at least one character further on and the text
    // never outgrows the room, so the run ends.
    return WindowedRun(str_replace, document, keyword, replacement, start, room).Run(-1);
}

Rewrite RewriteOne(StrReplaceFn str_replace, const std::string &document,
                   const std::string &keyword, const std::string &replacement, int32_t start,
                   long long room)
{
    return WindowedRun(str_replace, document, keyword, replacement, start, room).Run(1);
}

namespace {

// Blocks of memcmp first: a byte loop over a long document is several times
// slower.
constexpr size_t kCompareBlock = 4096;

// How many characters a and b begin with alike, of their first n.
size_t CommonPrefix(const char *a, const char *b, size_t n)
{
    size_t i = 0;
    while (n - i >= kCompareBlock && std::memcmp(a + i, b + i, kCompareBlock) == 0)
        i += kCompareBlock;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// How many characters the n before a_end and the n before b_end end with
// alike.
size_t CommonSuffix(const char *a_end, const char *b_end, size_t n)
{
    size_t i = 0;
    while (n - i >= kCompareBlock &&
           std::memcmp(a_end - i - kCompareBlock, b_end - i - kCompareBlock, kCompareBlock) == 0)
        i += kCompareBlock;
    while (i < n &&
           a_end[-1 - static_cast<std::ptrdiff_t>(i)] == b_end[-1 - static_cast<std::ptrdiff_t>(i)])
        ++i;
    return i;
}

size_t TrailingSpaces(std::string_view text)
{
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? text.size() : text.size() - last - 1;
}

}  // namespace

std::vector<TextEdit> EditsBetween(std::string_view before, std::string_view after)
{
    std::vector<TextEdit> edits;
    // The spaces a run takes off the end go on their own, so that the
    // stretch between stays as short as the replacements.
    const size_t before_spaces = TrailingSpaces(before), after_spaces = TrailingSpaces(after);
    if (before_spaces > after_spaces) {
        const size_t dropped = before_spaces - after_spaces;
        edits.push_back({static_cast<int32_t>(before.size() - dropped),
                         static_cast<int32_t>(dropped), std::string()});
        before.remove_suffix(dropped);
    }
    const size_t shorter = std::min(before.size(), after.size());
    const size_t head = CommonPrefix(before.data(), after.data(), shorter);
    const size_t tail =
        CommonSuffix(before.data() + before.size(), after.data() + after.size(), shorter - head);
    if (head + tail < before.size() || head + tail < after.size())
        edits.push_back({static_cast<int32_t>(head),
                         static_cast<int32_t>(before.size() - head - tail),
                         std::string(after.substr(head, after.size() - head - tail))});
    return edits;
}

}  // namespace demo
