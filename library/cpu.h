// The one CPU gate: may the 32-byte (AVX2) kernels run?  Asked per call,
// since the library keeps no state; each answer is a load, never CPUID
// (which traps to the hypervisor in a VM and costs microseconds there).
//
// - Windows, 32- and 64-bit: the system's shared user page is mapped
//   read-only at 0x7FFE0000 in every process; its ProcessorFeatures array
//   (at offset 0x274, what IsProcessorFeaturePresent reads) holds at index
//   40 PF_AVX2_INSTRUCTIONS_AVAILABLE, set only when the CPU has AVX2 and
//   the system saves the YMM state.  A system that leaves the byte 0 gets
//   the 16-byte path.
// - glibc: the C library resolved the CPU's usable features before main;
//   CPU_FEATURE_ACTIVE reads them.
// - Built with TARNWICK_VECTOR_WIDTH=16 (library/CMakeLists.txt): never.
#ifndef TARNWICK32_CPU_H
#define TARNWICK32_CPU_H

#include <stdint.h>

#if !defined(_WIN32) && defined(__has_include)
#if __has_include(<sys/platform/x86.h>)
// The header is C: its inline helpers return _Bool, which g++ takes as an
// extension and clang++ does not.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#define TARNWICK_GLIBC_CPU_FEATURES 1
#endif
#endif

namespace tarnwick {

#if defined(_WIN32)
// KUSER_SHARED_DATA.ProcessorFeatures[PF_AVX2_INSTRUCTIONS_AVAILABLE].
constexpr uintptr_t avx2_feature_byte = 0x7FFE0000u + 0x274u + 40u;
#endif

inline bool wide_vectors_allowed()
{
#if defined(TARNWICK_VECTOR_WIDTH) && TARNWICK_VECTOR_WIDTH == 16
    return false;
#elif defined(_WIN32)
    // The address goes through an empty asm so that GCC treats it as an
    // ordinary pointer (it warns about constant addresses otherwise).
    uintptr_t at = avx2_feature_byte;
    __asm__("" : "+r"(at));
    return *reinterpret_cast<const volatile unsigned char *>(at) != 0;
#elif defined(TARNWICK_GLIBC_CPU_FEATURES)
    return CPU_FEATURE_ACTIVE(AVX2);
#else
    return false;
#endif
}

}  // namespace tarnwick

#endif
