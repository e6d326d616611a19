// Run-time check for AVX2, compiled for the baseline CPU.
#include "scan_avx2.h"

#include <cpuid.h>

namespace tarnwick {

bool have_avx2()
{
    unsigned a, b, c, d;
    // Leaf 1: AVX and OSXSAVE.  Every CPU that runs this code has CPUID, and
    // one with AVX has leaf 7, so leaf 0 (the highest leaf) is not asked:
    // each CPUID traps to the hypervisor in a VM.
    __cpuid(1, a, b, c, d);
    if ((c & bit_AVX) == 0 || (c & bit_OSXSAVE) == 0)
        return false;
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    if ((lo & 6u) != 6u)  // XMM and YMM state enabled by the OS
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & bit_AVX2) != 0;
}

} // namespace tarnwick
