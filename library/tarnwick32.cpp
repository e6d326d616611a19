// The search library: str_find and str_replace over caller-owned buffers.
// Built freestanding for Windows (no C runtime, no imports), so nothing here
// may call into a library, and plain byte loops must not be turned into
// memmove/memset calls by the compiler (see the build flags).
#include "tarnwick32.h"

#include <stdint.h>

namespace {

// Bytes before the first NUL.  Returns -1 for a string longer than any
// 32-bit length can express.
inline int32_t measure(const char *s)
{
    int64_t n = 0;
    while (s[n] != '\0') {
        if (++n > INT32_MAX)
            return -1;
    }
    return static_cast<int32_t>(n);
}

} // namespace

extern "C" TARNWICK32_API int32_t TARNWICK32_CALL
str_find(const char *text, const char *keyword, int32_t length, int32_t start)
{
    // Calls that break the caller's obligations (negative start, null
    // pointers) answer -1 rather than reading outside the caller's memory.
    if (keyword == nullptr || start < 0 || length <= 0 || start >= length || text == nullptr)
        return -1;

    const int32_t k = measure(keyword);
    if (k <= 0 || k > length - start)
        return -1;

    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *w = reinterpret_cast<const unsigned char *>(keyword);
    const int32_t last = length - k;  // highest position a match can start at
    for (int32_t p = start; p <= last; ++p) {
        int32_t m = 0;
        while (t[p + m] == w[m]) {
            if (++m == k)
                return p;
        }
    }
    return -1;
}

extern "C" TARNWICK32_API int32_t TARNWICK32_CALL
str_replace(char *text, const char *keyword, const char *replacement,
            int32_t length, int32_t start, int32_t *new_length)
{
    if (replacement == nullptr || new_length == nullptr)
        return -1;
    const int32_t p = str_find(text, keyword, length, start);
    if (p < 0)
        return -1;

    const int32_t k = measure(keyword);
    const int32_t r = measure(replacement);
    if (r < 0)
        return -1;
    const int64_t n64 = static_cast<int64_t>(length) - k + r;
    if (n64 > INT32_MAX)  // the new length must fit the 32-bit result
        return -1;
    const int32_t n = static_cast<int32_t>(n64);

    // Move the tail first, rising when it moves left and falling when it
    // moves right, so overlapping source and destination stay intact.
    if (r < k) {
        const int32_t d = k - r;
        for (int32_t i = p + r; i < n; ++i)
            text[i] = text[i + d];
    } else if (r > k) {
        const int32_t d = r - k;
        for (int32_t i = length - 1; i >= p + k; --i)
            text[i + d] = text[i];
    }
    text[n] = '\0';
    *new_length = n;
    for (int32_t i = 0; i < r; ++i)
        text[p + i] = replacement[i];
    return p;
}

#if defined(_WIN32)
// Entry point of the DLL; the library has nothing to set up or release.
extern "C" int __stdcall DllMain(void *, unsigned long, void *)
{
    return 1;
}
#endif
