// The oracle for the library's tests and fuzzer: str_find and str_replace
// written as the plain steps they are defined by, one byte at a time, with
// no shortcut.  Any faster implementation must agree with these on the
// result, the new length and every byte of the buffer.
#ifndef TARNWICK_TESTS_REFERENCE_H
#define TARNWICK_TESTS_REFERENCE_H

#include <stdint.h>

namespace reference {

// Bytes before the first NUL.
inline int64_t measure(const char *s)
{
    int64_t n = 0;
    while (s[n] != '\0')
        ++n;
    return n;
}

inline int32_t find(const char *text, const char *keyword, int32_t length, int32_t start)
{
    // Caller faults the library answers with -1 before touching memory:
    // a null pointer, or a negative start (the scan would read before text).
    if (keyword == nullptr || start < 0)
        return -1;
    if (text == nullptr && length > 0)
        return -1;

    // 1-2. Measure the keyword; an empty keyword is never found.
    const int64_t k = measure(keyword);
    if (k == 0)
        return -1;

    // 3. Candidate position and matched count.
    int32_t p = start;
    int64_t m = 0;

    // 4. The bound is tested before every comparison, also mid-match.
    while (p + m < length) {
        if (text[p + m] == keyword[m]) {
            ++m;
            if (m == k)
                return p;
        } else {
            // Restart one position further on, from the keyword's first byte.
            m = 0;
            ++p;
        }
    }

    // 5. No match.
    return -1;
}

inline int32_t replace(char *text, const char *keyword, const char *replacement, int32_t length,
                       int32_t start, int32_t *new_length)
{
    // Caller faults answered with -1, nothing written.
    if (replacement == nullptr || new_length == nullptr)
        return -1;

    // 1-2. Search; on -1 nothing is written and the replacement is not read.
    const int32_t p = find(text, keyword, length, start);
    if (p == -1)
        return -1;

    // 3. Measure both.
    const int64_t k = measure(keyword);
    const int64_t r = measure(replacement);

    // A new length beyond 32 bits cannot be reported: -1, nothing written.
    if (length - k + r > INT32_MAX)
        return -1;

    if (r == k) {
        // 4. Equal lengths.
        text[length] = '\0';
        *new_length = length;
    } else if (r < k) {
        // 5. Shorter: tail moves left, rising.
        const int64_t d = k - r;
        for (int64_t i = p + r; i <= length - d - 1; ++i)
            text[i] = text[i + d];
        text[length - d] = '\0';
        *new_length = static_cast<int32_t>(length - d);
    } else {
        // 6. Longer: tail moves right, falling.
        const int64_t d = r - k;
        for (int64_t i = length - 1; i >= p + k; --i)
            text[i + d] = text[i];
        text[length + d] = '\0';
        *new_length = static_cast<int32_t>(length + d);
    }
    // Copy the replacement, first byte first.
    for (int64_t i = 0; i < r; ++i)
        text[p + i] = replacement[i];

    // 7.
    return p;
}

}  // namespace reference

#endif
