// The contenders: ours and each peer as a plain function, the machine's
// ceiling and the empty contenders that show what the loop costs.
#include "bench.h"
#include "reference.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include <immintrin.h>

#if !defined(_WIN32)
#define HAVE_MEMMEM 1
#endif

#if TARNWICK_HAVE_MEMCHR_CRATE
// bench/memchr_glue: the Rust memchr crate's memmem::Finder.
extern "C" {
struct MemchrFinder;
MemchrFinder *memchr_glue_new(const unsigned char *needle, size_t len);
int64_t memchr_glue_find(const MemchrFinder *finder, const unsigned char *text, size_t len,
                         size_t start);
void memchr_glue_free(MemchrFinder *finder);
// The crate's one-shot memmem::find: its searcher built on every call.
int64_t memchr_glue_find_once(const unsigned char *needle, size_t needle_len,
                              const unsigned char *text, size_t len, size_t start);
}
#endif
#if TARNWICK_HAVE_HYPERSCAN
#include <hs/hs.h>
#endif

namespace bench {

bool have_avx2()
{
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return yes;
}

namespace {

#if HAVE_MEMMEM
int32_t TARNWICK32_CALL memmem_find(const char *s, const char *keyword, int32_t n, int32_t start)
{
    const Needle *const key = needle(keyword);
    const void *p =
        memmem(s + start, static_cast<size_t>(n - start), key->s, static_cast<size_t>(key->k));
    return p ? static_cast<int32_t>(static_cast<const char *>(p) - s) : -1;
}
#endif

int32_t TARNWICK32_CALL string_view_find(const char *s, const char *keyword, int32_t n,
                                         int32_t start)
{
    const Needle *const key = needle(keyword);
    const size_t p = std::string_view(s, static_cast<size_t>(n))
                         .find(std::string_view(key->s, static_cast<size_t>(key->k)),
                               static_cast<size_t>(start));
    return p == std::string_view::npos ? -1 : static_cast<int32_t>(p);
}

int32_t TARNWICK32_CALL bmh_find(const char *s, const char *keyword, int32_t n, int32_t start)
{
    const Needle *const key = needle(keyword);
    // The searcher is built per call, as a caller of a find function with
    // this interface would have to.
    const std::boyer_moore_horspool_searcher<const char *> bmh(key->s, key->s + key->k);
    const char *const end = s + n;
    const char *const it = std::search(s + start, end, bmh);
    return it == end ? -1 : static_cast<int32_t>(it - s);
}

// The plain forward scan the tests take as their reference.
int32_t TARNWICK32_CALL plain_find(const char *s, const char *keyword, int32_t n, int32_t start)
{
    const Needle *const key = needle(keyword);
    return reference::find(s, key->s, n, start);
}

#if TARNWICK_HAVE_MEMCHR_CRATE
const unsigned char *bytes(const char *s)
{
    return reinterpret_cast<const unsigned char *>(s);
}
void *crate_build(const char *key, int32_t k)
{
    return memchr_glue_new(bytes(key), static_cast<size_t>(k));
}
void crate_release(void *finder)
{
    memchr_glue_free(static_cast<MemchrFinder *>(finder));
}
int32_t TARNWICK32_CALL crate_find(const char *s, const char *keyword, int32_t n, int32_t start)
{
    const Needle *const key = needle(keyword);
    return static_cast<int32_t>(memchr_glue_find(static_cast<const MemchrFinder *>(key->built),
                                                 bytes(s), static_cast<size_t>(n),
                                                 static_cast<size_t>(start)));
}
int32_t TARNWICK32_CALL crate_once_find(const char *s, const char *keyword, int32_t n,
                                        int32_t start)
{
    const Needle *const key = needle(keyword);
    return static_cast<int32_t>(memchr_glue_find_once(bytes(key->s), static_cast<size_t>(key->k),
                                                      bytes(s), static_cast<size_t>(n),
                                                      static_cast<size_t>(start)));
}
#endif

#if TARNWICK_HAVE_HYPERSCAN
// A literal database and its scratch space, made once per keyword.
struct HyperscanLiteral {
    hs_database_t *db = nullptr;
    hs_scratch_t *scratch = nullptr;
};
void *hyperscan_build(const char *key, int32_t k)
{
    auto *lit = new HyperscanLiteral;
    hs_compile_error_t *error = nullptr;
    if (hs_compile_lit(key, HS_FLAG_SOM_LEFTMOST, static_cast<size_t>(k), HS_MODE_BLOCK, nullptr,
                       &lit->db, &error) != HS_SUCCESS) {
        std::fprintf(stderr, "hyperscan: %s\n", error ? error->message : "compile failed");
        hs_free_compile_error(error);
        std::exit(1);
    }
    if (hs_alloc_scratch(lit->db, &lit->scratch) != HS_SUCCESS) {
        std::fprintf(stderr, "hyperscan: no scratch\n");
        std::exit(1);
    }
    return lit;
}
void hyperscan_release(void *p)
{
    auto *lit = static_cast<HyperscanLiteral *>(p);
    hs_free_scratch(lit->scratch);
    hs_free_database(lit->db);
    delete lit;
}
// Matches come lowest end first, and all have the keyword's length: the
// first one reported is the leftmost.  Stop there.
int on_match(unsigned, unsigned long long from, unsigned long long, unsigned, void *ctx)
{
    *static_cast<unsigned long long *>(ctx) = from;
    return 1;
}
int32_t TARNWICK32_CALL hyperscan_find(const char *s, const char *keyword, int32_t n, int32_t start)
{
    const Needle *const key = needle(keyword);
    const auto *lit = static_cast<const HyperscanLiteral *>(key->built);
    unsigned long long from = ~0ull;
    hs_scan(lit->db, s + start, static_cast<unsigned>(n - start), 0, lit->scratch, on_match, &from);
    return from == ~0ull ? -1 : start + static_cast<int32_t>(from);
}
#endif

// The bandwidth ceiling: one pass over the text for a byte it lacks.
// glibc's memchr is that natively; msvcrt's (what Wine gives a Windows
// program) tests a byte at a time, about 4 GB/s, so a Windows build scans
// with its own 32-byte loop, as wide as glibc's.
int32_t TARNWICK32_CALL ceiling_memchr(const char *s, const char *, int32_t n, int32_t start)
{
    const void *p = std::memchr(s + start, '\x01', static_cast<size_t>(n - start));
    return p ? static_cast<int32_t>(static_cast<const char *>(p) - s) : -1;
}
#if defined(_WIN32)
__attribute__((target("avx2"))) int32_t TARNWICK32_CALL ceiling_avx2(const char *text, const char *,
                                                                     int32_t length, int32_t start)
{
    const char *const s = text + start;
    const size_t n = static_cast<size_t>(length - start);
    // Aligned loads from the first 32-byte boundary on, as glibc's: no load
    // splits across two cache lines.
    const size_t head = std::min(n, (32 - reinterpret_cast<uintptr_t>(s) % 32) % 32);
    const void *p = std::memchr(s, '\x01', head);
    if (!p) {
        const __m256i v = _mm256_set1_epi8('\x01');
        size_t i = head;
        for (; i + 128 <= n; i += 128) {
            const __m256i *w = reinterpret_cast<const __m256i *>(s + i);
            const __m256i x = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_load_si256(w), v),
                                              _mm256_cmpeq_epi8(_mm256_load_si256(w + 1), v));
            const __m256i y = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_load_si256(w + 2), v),
                                              _mm256_cmpeq_epi8(_mm256_load_si256(w + 3), v));
            if (_mm256_movemask_epi8(_mm256_or_si256(x, y)))
                break;  // the first match is in this block: the byte loop finds it
        }
        p = std::memchr(s + i, '\x01', n - i);
    }
    return p ? static_cast<int32_t>(static_cast<const char *>(p) - text) : -1;
}
#endif

// On a cache line of its own, as the library's functions are
// (-falign-functions=64).
__attribute__((aligned(64))) int32_t TARNWICK32_CALL empty(const char *, const char *, int32_t,
                                                           int32_t start)
{
    return start;
}

}  // namespace

std::vector<Contender> contenders()
{
    std::vector<Contender> f;
    f.push_back({"ours", str_find, false, nullptr, nullptr});
#if HAVE_MEMMEM
    f.push_back({"memmem", memmem_find, true, nullptr, nullptr});
#endif
    f.push_back({"sv::find", string_view_find, true, nullptr, nullptr});
    f.push_back({"bmh", bmh_find, true, nullptr, nullptr});
    f.push_back({"plain", plain_find, true, nullptr, nullptr});
    f.push_back(
        {"firstlast", have_avx2() ? firstlast_avx2 : firstlast_sse2, true, nullptr, nullptr});
#if TARNWICK_HAVE_MEMCHR_CRATE
    f.push_back({"crate", crate_find, true, crate_build, crate_release});
    f.push_back({"crate1", crate_once_find, true, nullptr, nullptr});
#endif
#if TARNWICK_HAVE_HYPERSCAN
    f.push_back({"hyperscan", hyperscan_find, true, hyperscan_build, hyperscan_release});
#endif
    return f;
}

Contender ceiling()
{
#if defined(_WIN32)
    if (have_avx2())
        return {"avx2 scan", ceiling_avx2, false, nullptr, nullptr};
#endif
    return {"memchr", ceiling_memchr, false, nullptr, nullptr};
}

Contender empty_contender()
{
    return {"empty", empty, false, nullptr, nullptr};
}

namespace {
// The empty asm hides the result from the caller's optimiser: the call
// stays.
__attribute__((noinline, aligned(64))) int32_t bare(int32_t i)
{
    __asm__("" : "+r"(i));
    return i;
}
}  // namespace

double bare_call_ns(int64_t calls)
{
    const auto a = std::chrono::steady_clock::now();
    int64_t sum = 0;
    for (int32_t i = 0; i < calls; ++i)
        sum += bare(i);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    if (sum == 42)
        std::printf(" ");
    return s / static_cast<double>(calls) * 1e9;
}

}  // namespace bench
