/* A plain C caller linked against the import library: the header's
 * declarations must bind to _str_find@16 and _str_replace@24 of the DLL. */
#include "tarnwick32.h"

#include <stdio.h>
#include <string.h>

static int failures;

static void expect(int ok, const char *what)
{
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    char text[16] = "hello world";
    int32_t n = -7;

    expect(str_find(text, "o", 11, 5) == 7, "str_find from 5");
    expect(str_find(text, "xyz", 11, 0) == -1, "str_find not found");
    expect(str_replace(text, "hello", "hi", 11, 0, &n) == 0, "str_replace result");
    expect(n == 8, "new length");
    expect(memcmp(text, "hi world\0ld", 12) == 0, "buffer after str_replace");
    expect(str_replace(text, "q", "r", n, 0, &n) == -1 && n == 8, "str_replace not found");
    if (failures == 0)
        printf("import library caller: ok\n");
    return failures == 0 ? 0 : 1;
}
