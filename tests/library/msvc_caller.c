/* A caller built for Microsoft's ABI (clang for *-pc-windows-msvc, linked
 * by lld-link, /SAFESEH on x86) through the shipped header and import
 * library.  No C runtime: the entry point returns the process's exit code,
 * the number of the first check that failed, 0 when all passed. */
#include "tarnwick32.h"

/* Static, so that no copy loop (a memcpy call without a runtime) fills it. */
static char text[16] = "hello world";

static int same(const char *a, const char *b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return 0;
    }
    return 1;
}

int __stdcall caller_entry(void *peb)
{
    int32_t n = -7;
    (void)peb;
    if (str_find(text, "o", 11, 5) != 7)
        return 1;
    if (str_find(text, "o", 11, 0) != 4)
        return 2;
    if (str_find(text, "xyz", 11, 0) != -1 || str_find(text, "", 11, 0) != -1)
        return 3;
    if (str_replace(text, "hello", "hi", 11, 0, &n) != 0 || n != 8)
        return 4;
    if (!same(text, "hi world\0ld", 12))
        return 5;
    if (str_replace(text, "q", "r", n, 0, &n) != -1 || n != 8)
        return 6;
    return 0;
}
