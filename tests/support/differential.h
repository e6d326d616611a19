// One call made on the library and on the reference, on identical buffers:
// the result, the new length and every byte of the buffer must agree.
#ifndef TARNWICK_TESTS_DIFFERENTIAL_H
#define TARNWICK_TESTS_DIFFERENTIAL_H

#include "reference.h"
#include "tarnwick32.h"

#include <algorithm>
#include <climits>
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
        return "str_find gave " + std::to_string(actual) + ", expected " +
               std::to_string(expected) + " for " + describe(c);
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
    const int32_t expected = reference::replace(
        theirs.data(), c.keyword.c_str(), c.replacement.c_str(), c.length, c.start, &expected_n);
    const int32_t actual = str_replace(mine.data(), c.keyword.c_str(), c.replacement.c_str(),
                                       c.length, c.start, &actual_n);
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

// --- calls on long texts -------------------------------------------------

// Widths of the library's vector strides: matches are planted across
// multiples of each.
constexpr int32_t kStrides[] = {16, 32, 64};

// The reference walks partial matches byte by byte: n * k bounds its work,
// and this keeps one call to a few tens of milliseconds under ASan.
constexpr int64_t kOracleBudget = int64_t{1} << 26;

constexpr int32_t kLongestText = 256 * 1024;
constexpr int32_t kLongestKeyword = 1000;

// A call on a text of up to 256 KiB with a keyword of up to 1000 bytes,
// shaped by the choices `pick` makes (anything with int32_t in(lo, hi):
// the tests' Rng, or the fuzzer's input): small alphabets, NUL bytes,
// periodic texts and keywords, keywords cut from the text, copies of the
// keyword planted near the end and across every vector stride.  The text
// is cut to budget / k bytes.
template <class Pick>
Call long_call(Pick &pick, int64_t budget = kOracleBudget)
{
    static const std::string kAlphabets[] = {"ab", "abc", std::string("a\0b", 3), "a\xFF", "ACGT",
                                             "a", std::string("ab\0c", 4), "etaoin shrdlucmfwyp",
                                             // The letters ranked rarest and the commonest: texts
                                             // of them defeat a choice of bytes by rank.
                                             "Jjqzke",
                                             // The lower-case letters ranked rarest and commonest.
                                             "jqzkxeta"};
    constexpr int32_t kRaw = static_cast<int32_t>(sizeof kAlphabets / sizeof kAlphabets[0]);
    const int32_t which = pick.in(0, kRaw);  // kRaw: any byte
    auto letter = [&]() -> char {
        if (which == kRaw)
            return static_cast<char>(pick.in(0, 255));
        const std::string &a = kAlphabets[which];
        return a[static_cast<size_t>(pick.in(0, static_cast<int32_t>(a.size()) - 1))];
    };
    auto letters = [&](int32_t n) {
        std::string s(static_cast<size_t>(n), '\0');
        for (char &ch : s)
            ch = letter();
        return s;
    };

    // Keyword length first: the oracle's budget limits the text by it.
    static const int32_t kKeyClasses[] = {4, 16, 64, kLongestKeyword};
    int32_t k = pick.in(1, kKeyClasses[pick.in(0, 3)]);
    // Mostly short texts, so that a fuzzer runs many calls: half up to
    // 64 bytes, one in 64 from 16 KiB up, one in 256 up to 256 KiB.
    const int32_t size_class = pick.in(0, 255);
    const int32_t longest = size_class < 128   ? 64
                            : size_class < 208 ? 1024
                            : size_class < 240 ? 4096
                            : size_class < 252 ? 16 * 1024
                            : size_class < 255 ? 64 * 1024
                                               : kLongestText;
    int32_t n = pick.in(0, longest);
    if (pick.in(0, 3) == 0) {  // a length just off a stride
        const int32_t w = kStrides[pick.in(0, 2)];
        n = std::max(0, n / w * w + pick.in(-2, 2));
    }
    n = static_cast<int32_t>(std::min<int64_t>(n, budget / k));

    // The text: a unit repeated, noise, or one byte with a few others.
    const std::string unit = letters(pick.in(0, 1) ? pick.in(1, 4) : pick.in(1, 64));
    std::string text(static_cast<size_t>(n), unit[0]);
    switch (pick.in(0, 2)) {
    case 0:
        text = unit;
        while (text.size() < static_cast<size_t>(n))
            text += text;
        text.resize(static_cast<size_t>(n));
        break;
    case 1:
        for (int32_t i = 0; i < n; ++i)
            text[static_cast<size_t>(i)] =
                unit[static_cast<size_t>(pick.in(0, static_cast<int32_t>(unit.size()) - 1))];
        break;
    default: break;
    }
    for (int32_t i = pick.in(0, 8); i > 0 && n > 0; --i)
        text[static_cast<size_t>(pick.in(0, n - 1))] = letter();

    // The keyword: fresh letters, a piece of the text, or periodic; then
    // perhaps one byte changed, so that candidates fail part way.
    Call c;
    switch (pick.in(0, 4)) {
    case 0: c.keyword = letters(k); break;
    case 1:
        if (n > 0) {
            const int32_t from = pick.in(0, n - 1);
            c.keyword = text.substr(static_cast<size_t>(from), static_cast<size_t>(k));
            break;
        }
        c.keyword = letters(k);
        break;
    case 2: {
        // One letter with the text's own unit in phase here and there: each
        // byte of the unit passes at every period, the filler nowhere.
        const char filler = letter();
        for (int32_t i = 0; i < k; ++i)
            c.keyword += pick.in(0, 3) == 0 ? unit[static_cast<size_t>(i) % unit.size()] : filler;
        break;
    }
    case 3: {
        // Cut from the text's period at any phase, then a long run of one
        // of its letters, then the period again as if the run were one of
        // its letters ("qj", 50 "a", "z" in a text of "qjaz"): the ends and
        // the rarest bytes can all pass in phase at every period, and with
        // a byte changed below it is the adversary of a prefilter.
        const int32_t size = static_cast<int32_t>(unit.size());
        const int32_t phase = pick.in(0, size - 1);
        const int32_t head = pick.in(1, 3);
        const int32_t tail = pick.in(1, 2);
        const char run = unit[static_cast<size_t>(pick.in(0, size - 1))];
        for (int32_t i = 0; i < k; ++i) {
            const int32_t at = i < head ? phase + i : phase + head + 1 + i - (k - tail);
            c.keyword += i < head || i >= k - tail ? unit[static_cast<size_t>(at % size)] : run;
        }
        break;
    }
    default: {
        // Often the text's own period, from any phase: candidates then
        // fail late, and Two-Way takes over.
        const size_t phase = static_cast<size_t>(pick.in(0, static_cast<int32_t>(unit.size()) - 1));
        const std::string period =
            pick.in(0, 1) ? letters(pick.in(1, 4)) : unit.substr(phase) + unit.substr(0, phase);
        for (int32_t i = 0; i < k; ++i)
            c.keyword += period[static_cast<size_t>(i) % period.size()];
    }
    }
    if (pick.in(0, 2) == 0)
        c.keyword[static_cast<size_t>(pick.in(0, static_cast<int32_t>(c.keyword.size()) - 1))] =
            letter();
    const int32_t key_length = static_cast<int32_t>(prefix_length(c.keyword));
    if (pick.in(0, 7) == 0)
        c.keyword += '\0' + letters(pick.in(1, 8));  // never to be read

    // Copies of the keyword near the end (one may run a byte past it) and
    // across stride boundaries.
    for (int32_t i = pick.in(0, 3); i > 0 && key_length > 0; --i) {
        int64_t at;
        switch (pick.in(0, 2)) {
        case 0: at = int64_t{n} - key_length - pick.in(-1, 3); break;
        case 1: {
            const int32_t w = kStrides[pick.in(0, 2)];
            at = int64_t{w} * pick.in(1, std::max(1, n / w)) - pick.in(1, key_length);
            break;
        }
        default: at = n > 0 ? pick.in(0, n - 1) : 0;
        }
        for (int64_t j = 0; j < key_length && at >= 0 && at + j < n; ++j)
            text[static_cast<size_t>(at + j)] = c.keyword[static_cast<size_t>(j)];
        // Perhaps damaged, often in its first bytes: a near miss whose
        // later part matches, as Two-Way compares it first.
        if (pick.in(0, 2) == 0) {
            const int64_t j = at + (pick.in(0, 1) ? pick.in(0, std::min(7, key_length - 1))
                                                  : pick.in(0, key_length - 1));
            if (j >= 0 && j < n)
                text[static_cast<size_t>(j)] = letter();
        }
    }

    c.buffer = text;
    // Bytes beyond a shorter length stay: they would complete matches.
    c.length = pick.in(0, 7) == 0 ? n - pick.in(1, 70) : n;
    switch (pick.in(0, 7)) {
    case 0: c.start = pick.in(0, std::max(n, 0)); break;
    case 1: c.start = std::max(0, c.length - key_length - pick.in(-1, 3)); break;
    case 2: c.start = pick.in(0, 1) ? INT32_MIN + pick.in(0, 1) : pick.in(-3, -1); break;
    default: c.start = 0;
    }
    const int32_t r = pick.in(0, 3) == 0 ? pick.in(0, kLongestKeyword) : pick.in(0, 12);
    c.replacement = pick.in(0, 1) ? letters(r) : std::string(static_cast<size_t>(r), 'x');
    ensure_room(c, '~');
    return c;
}

}  // namespace differential

#endif
