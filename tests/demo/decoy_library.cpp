// A stand-in tarnwick32.dll for the tests: it exports only _str_find@16, and
// that claims a match at position 0 for every search.  A test sees at once
// when this file ran instead of the real library, and a command that needs
// _str_replace@24 meets a library that lacks it.
#include <stdint.h>

extern "C" int32_t __stdcall str_find(const char *, const char *, int32_t, int32_t)
{
    return 0;
}

extern "C" int __stdcall DllMain(void *, unsigned long, void *)
{
    return 1;
}
