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
// - Linux on x86-64: libgcc_s resolved the CPU's usable features when it
//   was loaded (its constructor, the one __builtin_cpu_supports relies on,
//   checks the system's YMM state too) into its exported __cpu_model; the
//   gate reads libgcc_s's copy, bound by version, never a private one of
//   libgcc.a, which would be state of this library.  glibc's
//   CPU_FEATURE_ACTIVE answers the same through a call into the dynamic
//   linker, which cost a dense walk about 2 ns a call.
// - Other glibc systems: CPU_FEATURE_ACTIVE.
// - Built with TARNWICK_VECTOR_WIDTH=16 (library/CMakeLists.txt): never.
#ifndef TARNWICK32_CPU_H
#define TARNWICK32_CPU_H

#include <stdint.h>

#if defined(__linux__) && defined(__x86_64__) && defined(__GNUC__)
#define TARNWICK_LIBGCC_CPU_MODEL 1
// libgcc's layout of it; the feature bits are in enum processor_features
// order, AVX2 the eleventh.
extern "C" struct tarnwick_cpu_model {
    unsigned vendor, type, subtype;
    unsigned features[1];
} tarnwick_libgcc_cpu_model;
__asm__(".symver tarnwick_libgcc_cpu_model, __cpu_model@GCC_4.8.0");
#elif !defined(_WIN32) && defined(__has_include)
#if __has_include(<sys/platform/x86.h>)
// Compiler note: the header is C; its inline helpers return _Bool, which g++ takes as an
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
    // Compiler note: the address goes through an empty asm so that GCC treats it as an
    // ordinary pointer (it warns about constant addresses otherwise).
    uintptr_t at = avx2_feature_byte;
    __asm__("" : "+r"(at));
    return *reinterpret_cast<const volatile unsigned char *>(at) != 0;
#elif defined(TARNWICK_LIBGCC_CPU_MODEL)
    return (tarnwick_libgcc_cpu_model.features[0] & 1u << 10) != 0;
#elif defined(TARNWICK_GLIBC_CPU_FEATURES)
    return CPU_FEATURE_ACTIVE(AVX2);
#else
    return false;
#endif
}

}  // namespace tarnwick

#endif
