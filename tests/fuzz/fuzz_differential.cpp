// libFuzzer target: the library against the reference on inputs decoded
// into a call, and the same call once more with AddressSanitizer poisoning
// every byte the call must not touch.  An input's first byte chooses a
// short call spelled out byte by byte, or a long one (texts up to 256 KiB,
// keywords up to 1000 bytes) shaped by the input's choices, and where the
// fenced copy of the text lies against the vector alignment.
#include "differential.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/asan_interface.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using differential::Call;

// The fuzzer's input as the choices of differential::long_call.
struct InputPick {
    FuzzedDataProvider &input;
    int32_t in(int32_t lo, int32_t hi) { return input.ConsumeIntegralInRange<int32_t>(lo, hi); }
};

// Short input: [keyword length][replacement length][start][length mode][flags]
// then the keyword, the replacement and the text.
bool decode_short(const uint8_t *data, size_t size, Call &c)
{
    if (size < 5)
        return false;
    const size_t k = data[0] % 9, r = data[1] % 9;
    const uint8_t start = data[2], mode = data[3], flags = data[4];
    data += 5;
    size -= 5;
    if (size < k + r)
        return false;
    // A four-letter alphabet with NUL unless asked for raw bytes: partial
    // matches are then common.
    auto byte = [flags](uint8_t b) { return static_cast<char>((flags & 1) ? b : "ab\0c"[b & 3]); };
    for (size_t i = 0; i < k; ++i)
        c.keyword += byte(data[i]);
    for (size_t i = 0; i < r; ++i)
        c.replacement += static_cast<char>(data[k + i]);
    for (size_t i = k + r; i < size && c.buffer.size() < 200; ++i)
        c.buffer += byte(data[i]);

    const int32_t n = static_cast<int32_t>(c.buffer.size());
    c.length = (mode & 1) ? n - (mode >> 1) % 16 : n;  // shorter, maybe negative
    switch (flags >> 5) {
    case 0: c.start = INT32_MIN; break;
    case 1: c.start = INT32_MAX; break;
    default: c.start = static_cast<int8_t>(start);
    }
    differential::ensure_room(c, '~');
    return true;
}

void fail(const std::string &problem)
{
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
}

// A heap copy of `s` exactly its size, so reads beyond it hit a redzone.
std::vector<char> exact_copy(const std::string &s, size_t pad)
{
    std::vector<char> v(pad + s.size());
    std::copy(s.begin(), s.end(), v.begin() + static_cast<std::ptrdiff_t>(pad));
    return v;
}

// Poisons every byte of v outside [pad + lo, pad + hi).
void fence(std::vector<char> &v, size_t pad, int64_t lo, int64_t hi)
{
    const int64_t size = static_cast<int64_t>(v.size() - pad);
    lo = std::min(std::max<int64_t>(lo, 0), size);
    hi = std::min(std::max<int64_t>(hi, lo), size);
    ASAN_POISON_MEMORY_REGION(v.data(), pad + static_cast<size_t>(lo));
    ASAN_POISON_MEMORY_REGION(v.data() + pad + hi, static_cast<size_t>(size - hi));
}

void unfence(std::vector<char> &v)
{
    ASAN_UNPOISON_MEMORY_REGION(v.data(), v.size());
}

// The call again with only the bytes it may touch left addressable.
void check_fenced(const Call &c, size_t shift, size_t offset)
{
    const std::string keyword =
        c.keyword.substr(0, static_cast<size_t>(differential::prefix_length(c.keyword)));
    const std::string replacement =
        c.replacement.substr(0, static_cast<size_t>(differential::prefix_length(c.replacement)));
    std::vector<char> kw(keyword.c_str(), keyword.c_str() + keyword.size() + 1);
    std::vector<char> rep(replacement.c_str(), replacement.c_str() + replacement.size() + 1);

    // ASan fences in 8-byte granules: align the position `start` to one so
    // the byte just before it is poisoned too.
    // `shift` granules more move the text against the 64-byte alignment;
    // an `offset` within a granule leaves the bytes of the granule before
    // `start` unfenced (ASan cannot poison a granule's first bytes only).
    const size_t pad =
        (c.start > 0 ? (8 - static_cast<size_t>(c.start) % 8) % 8 : 0) + 8 * shift + offset;
    const bool readable = c.start >= 0 && c.start < c.length;

    std::vector<char> text = exact_copy(c.buffer, pad);
    fence(text, pad, c.start, readable ? c.length : c.start);
    const int32_t found = str_find(text.data() + pad, kw.data(), c.length, c.start);
    unfence(text);

    std::vector<char> expected = exact_copy(c.buffer, pad);
    int32_t n = 0;
    const int32_t p =
        reference::replace(expected.data() + pad, kw.data(), rep.data(), c.length, c.start, &n);
    if (found != p)
        fail("fenced str_find differs for " + differential::describe(c));

    // Writes P..N; reads start..length-1.  On -1 the replacement is unread.
    if (p == -1)
        ASAN_POISON_MEMORY_REGION(rep.data(), rep.size());
    fence(text, pad, c.start,
          p == -1 ? (readable ? c.length : c.start) : std::max<int64_t>(c.length, int64_t{n} + 1));
    int32_t mine = 0;
    const int32_t q =
        str_replace(text.data() + pad, kw.data(), rep.data(), c.length, c.start, &mine);
    unfence(text);
    ASAN_UNPOISON_MEMORY_REGION(rep.data(), rep.size());
    if (q != p || (p != -1 && mine != n) || text != expected)
        fail("fenced str_replace differs for " + differential::describe(c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    Call c;
    if (mode & 1) {
        FuzzedDataProvider input(data + 1, size - 1);
        InputPick pick{input};
        // A smaller budget than the tests': throughput matters more here.
        c = differential::long_call(pick, int64_t{1} << 23);
    } else if (!decode_short(data + 1, size - 1, c)) {
        return 0;
    }
    // Long calls only fenced: the fenced run checks the same results and
    // bytes, and the reference's pass over a long text is the cost.
    if (!(mode & 1)) {
        std::string problem = differential::check_find(c);
        if (problem.empty())
            problem = differential::check_replace(c);
        if (!problem.empty())
            fail(problem);
    }
    check_fenced(c, (mode >> 1) & 7, (mode >> 4) & 7);
    return 0;
}
