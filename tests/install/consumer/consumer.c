/* The consumer's program: both functions through the package's import
 * library, and the DLL they run in must be the copy beside the program.
 * Exits with the number of the first check that failed, 0 when all passed.
 * Built with a C runtime (main) or without one (CONSUMER_NO_CRT: its own
 * entry point), so it declares the two system functions it needs itself. */
#include "tarnwick32.h"

__declspec(dllimport) void *__stdcall GetModuleHandleA(const char *name);
__declspec(dllimport) unsigned long __stdcall GetModuleFileNameA(void *module, char *path,
                                                                 unsigned long size);

/* Static, so that no copy loop (a memcpy call without a runtime) fills it. */
static char text[32] = "one two two";

/* The length of the folder part of a module's path, 0 if none. */
static int folder_of(void *module, char *path, unsigned long size)
{
    int folder = 0;
    unsigned long n = GetModuleFileNameA(module, path, size);
    for (unsigned long i = 0; i < n && i < size; ++i) {
        if (path[i] == '\\')
            folder = (int)i + 1;
    }
    return n > 0 && n < size ? folder : 0;
}

static int checks(void)
{
    int32_t n = -1;
    static char exe[512], dll[512];
    if (str_find(text, "two", 11, 5) != 8)
        return 1;
    if (str_replace(text, "two", "three", 11, 5, &n) != 8 || n != 13)
        return 2;
    static const char expected[] = "one two three";
    for (int i = 0; i < 14; ++i) {
        if (text[i] != expected[i])
            return 3;
    }
    /* The loader found the copy beside the program first. */
    int folder = folder_of(GetModuleHandleA(0), exe, sizeof exe);
    if (folder == 0 || folder_of(GetModuleHandleA("tarnwick32.dll"), dll, sizeof dll) != folder)
        return 4;
    for (int i = 0; i < folder; ++i) {
        if (exe[i] != dll[i])
            return 4;
    }
    return 0;
}

#ifdef CONSUMER_NO_CRT
int __stdcall consumer_entry(void *peb)
{
    (void)peb;
    return checks();
}
#else
int main(void)
{
    return checks();
}
#endif
