// One call made on the library and on the reference, on identical buffers:
// the result, the new length and every byte of the buffer must agree.
#ifndef TARNWICK_TESTS_DIFFERENTIAL_H
#define TARNWICK_TESTS_DIFFERENTIAL_H

#include "reference.h"
#include "tarnwick32.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace differential {

struct Call {
    std::string buffer;       // the text and whatever follows it, all of it compared
    std::string keyword;      // may hold bytes after an embedded NUL: never to be read
    std::string replacement;  // likewise
    int32_t length = 0;
    int32_t start = 0;
};

// Bytes before the first NUL.
inline int64_t prefix_length(const std::string &s)
{
    return static_cast<int64_t>(std::find(s.begin(), s.end(), '\0') - s.begin());
}

// Grows the buffer to the room a replacement needs; the added bytes are
// taken from `fill` so that they differ from what a write would leave.
inline void ensure_room(Call &c, char fill)
{
    const int64_t k = prefix_length(c.keyword);
    const int64_t r = prefix_length(c.replacement);
    const int64_t room = std::max<int64_t>(c.length, 0) + std::max<int64_t>(0, r - k) + 1;
    if (static_cast<int64_t>(c.buffer.size()) < room)
        c.buffer.resize(static_cast<size_t>(room), fill);
}

// Printable form of arbitrary bytes.
inline std::string quoted(const std::string &s)
{
    std::string out = "'";
    for (unsigned char ch : s) {
        if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
            out += static_cast<char>(ch);
        } else {
            out += "\\x";
            out += "0123456789abcdef"[ch >> 4];
            out += "0123456789abcdef"[ch & 15];
        }
    }
    return out + "'";
}

inline std::string describe(const Call &c)
{
    return "buffer " + quoted(c.buffer) + " keyword " + quoted(c.keyword) + " replacement " +
           quoted(c.replacement) + " length " + std::to_string(c.length) + " start " +
           std::to_string(c.start);
}

// Empty when both agree, otherwise what differed.
inline std::string check_find(const Call &c)
{
    std::string mine = c.buffer;
    const int32_t expected = reference::find(c.buffer.data(), c.keyword.c_str(), c.length, c.start);
    const int32_t actual = str_find(mine.data(), c.keyword.c_str(), c.length, c.start);
    if (actual != expected)
        return "str_find gave " + std::to_string(actual) + ", expected " + std::to_string(expected) +
               " for " + describe(c);
    if (mine != c.buffer)
        return "str_find wrote into the text for " + describe(c);
    return {};
}

inline std::string check_replace(const Call &c)
{
    constexpr int32_t kUntouched = 0x5A5A5A5A;
    std::vector<char> theirs(c.buffer.begin(), c.buffer.end());
    std::vector<char> mine = theirs;
    int32_t expected_n = kUntouched;
    int32_t actual_n = kUntouched;
    const int32_t expected = reference::replace(theirs.data(), c.keyword.c_str(), c.replacement.c_str(),
                                                c.length, c.start, &expected_n);
    const int32_t actual = str_replace(mine.data(), c.keyword.c_str(), c.replacement.c_str(), c.length,
                                       c.start, &actual_n);
    std::ostringstream os;
    if (actual != expected)
        os << "str_replace gave " << actual << ", expected " << expected << "; ";
    if (actual_n != expected_n)
        os << "new length " << actual_n << ", expected " << expected_n << "; ";
    const auto diff = std::mismatch(mine.begin(), mine.end(), theirs.begin());
    if (diff.first != mine.end())
        os << "buffer differs first at byte " << (diff.first - mine.begin()) << ": "
           << quoted(std::string(mine.begin(), mine.end())) << "; ";
    const std::string problems = os.str();
    return problems.empty() ? problems : problems + "for " + describe(c);
}

} // namespace differential

#endif
