// The real tarnwick32.dll as a Windows caller sees it: loading, threads and
// unloading, the names it resolves, its export table, the calling
// convention's discipline (stdcall's stack on x86, the registers a callee
// keeps on x64), the entry callback, and the CPU gate the library reads.
#include <windows.h>

#include <cpuid.h>

#include "../../library/cpu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using FindFn = int32_t(__stdcall *)(const char *, const char *, int32_t, int32_t);
using ReplaceFn = int32_t(__stdcall *)(char *, const char *, const char *, int32_t, int32_t,
                                       int32_t *);
using EntryFn = BOOL(WINAPI *)(HINSTANCE, DWORD, LPVOID);

constexpr const char kDll[] = "tarnwick32.dll";

// Loaded for one test, freed after it.
class Dll : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryA(kDll);
        ASSERT_NE(module_, nullptr) << "LoadLibrary failed, error " << GetLastError();
        find_ = reinterpret_cast<FindFn>(
            reinterpret_cast<void *>(GetProcAddress(module_, "_str_find@16")));
        replace_ = reinterpret_cast<ReplaceFn>(
            reinterpret_cast<void *>(GetProcAddress(module_, "_str_replace@24")));
        ASSERT_NE(find_, nullptr);
        ASSERT_NE(replace_, nullptr);
    }
    void TearDown() override
    {
        if (module_ != nullptr) {
            EXPECT_TRUE(FreeLibrary(module_));
        }
    }

    const unsigned char *image() const { return reinterpret_cast<const unsigned char *>(module_); }
    const IMAGE_NT_HEADERS &nt_headers() const
    {
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(image());
        return *reinterpret_cast<const IMAGE_NT_HEADERS *>(image() + dos->e_lfanew);
    }
    template <typename T>
    const T *at_rva(DWORD rva) const
    {
        return reinterpret_cast<const T *>(image() + rva);
    }

    HMODULE module_ = nullptr;
    FindFn find_ = nullptr;
    ReplaceFn replace_ = nullptr;
};

DWORD WINAPI search_in_thread(LPVOID param)
{
    const auto find = reinterpret_cast<FindFn>(param);
    return static_cast<DWORD>(find("xxabc", "abc", 5, 0));
}

TEST(DllLifecycle, LoadThreadsAndUnload)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(GetModuleHandleA(kDll), nullptr) << "already loaded";
        HMODULE module = LoadLibraryA(kDll);
        ASSERT_NE(module, nullptr) << "error " << GetLastError();
        const auto find = reinterpret_cast<FindFn>(
            reinterpret_cast<void *>(GetProcAddress(module, "_str_find@16")));
        ASSERT_NE(find, nullptr);

        // Threads started and ended while loaded, the library seeing their
        // attach and detach; each one also calls it.
        HANDLE threads[6];
        for (HANDLE &t : threads) {
            t = CreateThread(nullptr, 0, search_in_thread, reinterpret_cast<LPVOID>(find), 0,
                             nullptr);
            ASSERT_NE(t, nullptr);
        }
        ASSERT_EQ(WaitForMultipleObjects(6, threads, TRUE, INFINITE), WAIT_OBJECT_0);
        for (HANDLE t : threads) {
            DWORD code = 0;
            EXPECT_TRUE(GetExitCodeThread(t, &code));
            EXPECT_EQ(code, 2u);
            CloseHandle(t);
        }
        EXPECT_EQ(find("xxabc", "abc", 5, 0), 2);

        // A second load only counts up; the module stays until the last free.
        EXPECT_EQ(LoadLibraryA(kDll), module);
        EXPECT_TRUE(FreeLibrary(module));
        EXPECT_EQ(GetModuleHandleA(kDll), module);
        EXPECT_TRUE(FreeLibrary(module));
        EXPECT_EQ(GetModuleHandleA(kDll), nullptr);
    }
}

TEST_F(Dll, ResolvesOnlyTheDecoratedNames)
{
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, MAKEINTRESOURCEA(1))),
              reinterpret_cast<void *>(find_));
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, MAKEINTRESOURCEA(2))),
              reinterpret_cast<void *>(replace_));
    for (const char *name :
         {"str_find", "str_find@16", "_str_find", "DllMain", "_DllMain@12", "DllMain@12",
          "str_replace", "str_replace@24", "_str_replace", "_STR_FIND@16"}) {
        SetLastError(0);
        EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, name)), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << name;
    }
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, MAKEINTRESOURCEA(3))), nullptr);
}

TEST_F(Dll, ExportTableOfTheLoadedImage)
{
    const IMAGE_NT_HEADERS &nt = nt_headers();
    ASSERT_EQ(nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
#if defined(__x86_64__)
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
#else
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
#endif
    EXPECT_TRUE(nt.FileHeader.Characteristics & IMAGE_FILE_DLL);
    const IMAGE_DATA_DIRECTORY &dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    const auto &exports = *at_rva<IMAGE_EXPORT_DIRECTORY>(dir.VirtualAddress);

    EXPECT_STREQ(at_rva<char>(exports.Name), "tarnwick32.dll");
    EXPECT_EQ(exports.Base, 1u);
    ASSERT_EQ(exports.NumberOfFunctions, 2u);
    ASSERT_EQ(exports.NumberOfNames, 2u);

    const DWORD *names = at_rva<DWORD>(exports.AddressOfNames);
    const WORD *ordinal_index = at_rva<WORD>(exports.AddressOfNameOrdinals);
    const DWORD *functions = at_rva<DWORD>(exports.AddressOfFunctions);
    // Names are sorted for the loader's binary search.
    EXPECT_STREQ(at_rva<char>(names[0]), "_str_find@16");
    EXPECT_STREQ(at_rva<char>(names[1]), "_str_replace@24");
    EXPECT_EQ(ordinal_index[0] + exports.Base, 1u);
    EXPECT_EQ(ordinal_index[1] + exports.Base, 2u);
    EXPECT_EQ(reinterpret_cast<const void *>(image() + functions[ordinal_index[0]]),
              reinterpret_cast<const void *>(find_));
    EXPECT_EQ(reinterpret_cast<const void *>(image() + functions[ordinal_index[1]]),
              reinterpret_cast<const void *>(replace_));
}

// Loads on a bare system: no import descriptor at all, so no MinGW runtime.
TEST_F(Dll, ImportsNothing)
{
    const IMAGE_DATA_DIRECTORY &dir =
        nt_headers().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0 || dir.Size == 0)
        return;
    const auto *first = at_rva<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress);
    EXPECT_EQ(first->Name, 0u) << "imports " << at_rva<char>(first->Name);
}

TEST_F(Dll, EntryCallbackReturnsOneForEveryReason)
{
    ASSERT_NE(nt_headers().OptionalHeader.AddressOfEntryPoint, 0u);
    const auto entry = reinterpret_cast<EntryFn>(reinterpret_cast<void *>(
        const_cast<unsigned char *>(image()) + nt_headers().OptionalHeader.AddressOfEntryPoint));
    const DWORD reasons[] = {
        DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH, 4,
        0x7FFFFFFF};
    for (DWORD reason : reasons) {
        int dummy = 0;
        EXPECT_EQ(entry(reinterpret_cast<HINSTANCE>(module_), reason, nullptr), TRUE) << reason;
        EXPECT_EQ(entry(reinterpret_cast<HINSTANCE>(module_), reason, &dummy), TRUE) << reason;
    }
    // Still works afterwards: there was nothing to set up or release.
    EXPECT_EQ(find_("abcabc", "ca", 6, 0), 2);
}

}  // namespace

#if defined(__i386__)

// Pushes `count` 32-bit arguments, last first, calls `fn`, and reports how
// far ESP ended up from where it was before the pushes (0 when the callee
// removed exactly its arguments).  ESP is restored either way.
extern "C" int32_t esp_checked_call(const void *fn, const uint32_t *args, uint32_t count,
                                    int32_t *esp_delta);
asm(".text\n"
    ".globl _esp_checked_call\n"
    "_esp_checked_call:\n"
    "    pushl %ebp\n"
    "    movl %esp, %ebp\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl 12(%ebp), %esi\n"  // args
    "    movl 16(%ebp), %ecx\n"  // count
    "    movl %esp, %edi\n"      // ESP before the arguments
    "1:  testl %ecx, %ecx\n"
    "    jz 2f\n"
    "    decl %ecx\n"
    "    pushl (%esi,%ecx,4)\n"
    "    jmp 1b\n"
    "2:  call *8(%ebp)\n"
    "    movl %esp, %ecx\n"
    "    subl %edi, %ecx\n"
    "    movl %edi, %esp\n"
    "    movl 20(%ebp), %edx\n"
    "    movl %ecx, (%edx)\n"
    "    popl %edi\n"
    "    popl %esi\n"
    "    popl %ebp\n"
    "    ret\n");

namespace {

uint32_t arg(const void *p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}
uint32_t arg(int32_t v)
{
    return static_cast<uint32_t>(v);
}

TEST_F(Dll, StackPointerRestoredAfterEveryCall)
{
    struct Find {
        const char *keyword;
        int32_t length, start, expected;
    };
    char text[] = "abcabc\0~~~~";
    for (const Find &f : {Find{"ca", 6, 0, 2}, Find{"q", 6, 0, -1}, Find{"", 6, 0, -1},
                          Find{"c", 0, 0, -1}, Find{"c", 6, -1, -1}, Find{"c", 6, 9, -1}}) {
        const uint32_t args[] = {arg(text), arg(f.keyword), arg(f.length), arg(f.start)};
        int32_t delta = 99;
        EXPECT_EQ(esp_checked_call(reinterpret_cast<const void *>(find_), args, 4, &delta),
                  f.expected);
        EXPECT_EQ(delta, 0) << "str_find('" << f.keyword << "', " << f.length << ", " << f.start
                            << ")";
    }
    // Both directions of the tail move, the equal case, not found, and a
    // refused null pointer.
    struct Replace {
        const char *keyword;
        const char *replacement;
        int32_t expected;
        bool null_length;
    };
    for (const Replace &r :
         {Replace{"b", "XYZ", 1, false}, Replace{"bc", "", 1, false}, Replace{"ab", "QR", 0, false},
          Replace{"q", "Z", -1, false}, Replace{"a", "Z", -1, true}}) {
        char buffer[16] = "abcabc";
        int32_t n = 0;
        const uint32_t args[] = {arg(buffer), arg(r.keyword), arg(r.replacement),
                                 arg(6),      arg(0),         arg(r.null_length ? nullptr : &n)};
        int32_t delta = 99;
        EXPECT_EQ(esp_checked_call(reinterpret_cast<const void *>(replace_), args, 6, &delta),
                  r.expected);
        EXPECT_EQ(delta, 0) << "str_replace('" << r.keyword << "', '" << r.replacement << "')";
    }
}

}  // namespace

#endif  // __i386__

#if defined(__x86_64__)

// Calls fn with six arguments as the x64 convention passes them (four in
// rcx, rdx, r8 and r9, two on the stack above the 32-byte home area), every
// register a callee must keep set to a pattern of its own, and reports in
// *broken one bit for each that came back changed: rbx, rbp, rdi, rsi,
// r12-r15 (bits 0-7), xmm6-xmm15 (bits 8-17), rsp (bit 18) and a direction
// flag left set (bit 19).  The caller's registers are restored either way.
extern "C" int32_t kept_registers_call(const void *fn, const uint64_t *args, uint32_t *broken);
asm(R"(
    .section .rdata,"dr"
    .p2align 4
kept_registers_patterns:
    .set i, 0
    .rept 28
    .quad 0x7A3C5E9100000001 + i * 0x0001020304050607
    .set i, i + 1
    .endr
    .data
kept_registers_rsp:
    .quad 0
    .text
    .globl kept_registers_call
kept_registers_call:
    pushq %rbp
    pushq %rbx
    pushq %rsi
    pushq %rdi
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    # 232 bytes keep rsp 16-aligned: home area and stack arguments at 0,
    # fn at 48, broken at 56, the caller's xmm6-xmm15 from 64.
    subq $232, %rsp
    movq %rcx, 48(%rsp)
    movq %r8, 56(%rsp)
    .irp n, 6,7,8,9,10,11,12,13,14,15
    movdqa %xmm\n, (64 + 16 * (\n - 6))(%rsp)
    .endr
    movq 32(%rdx), %rax
    movq %rax, 32(%rsp)
    movq 40(%rdx), %rax
    movq %rax, 40(%rsp)
    movq (%rdx), %rcx
    movq 16(%rdx), %r8
    movq 24(%rdx), %r9
    movq 8(%rdx), %rdx
    leaq kept_registers_patterns(%rip), %rax
    .set bit, 0
    .irp reg, rbx,rbp,rdi,rsi,r12,r13,r14,r15
    movq (8 * bit)(%rax), %\reg
    .set bit, bit + 1
    .endr
    .irp n, 6,7,8,9,10,11,12,13,14,15
    movdqa (64 + 16 * (\n - 6))(%rax), %xmm\n
    .endr
    movq %rsp, kept_registers_rsp(%rip)
    callq *48(%rsp)

    # The result stays in eax from here on.
    xorl %r10d, %r10d
    cmpq kept_registers_rsp(%rip), %rsp
    je 1f
    orl $(1 << 18), %r10d
    movq kept_registers_rsp(%rip), %rsp
1:
    leaq kept_registers_patterns(%rip), %r11
    .set bit, 0
    .irp reg, rbx,rbp,rdi,rsi,r12,r13,r14,r15
    cmpq (8 * bit)(%r11), %\reg
    je 1f
    orl $(1 << bit), %r10d
1:
    .set bit, bit + 1
    .endr
    .irp n, 6,7,8,9,10,11,12,13,14,15
    pcmpeqb (64 + 16 * (\n - 6))(%r11), %xmm\n
    pmovmskb %xmm\n, %ecx
    cmpl $0xFFFF, %ecx
    je 1f
    orl $(1 << (\n + 2)), %r10d
1:
    .endr
    pushfq
    popq %rcx
    btl $10, %ecx
    jnc 1f
    orl $(1 << 19), %r10d
    cld
1:
    movq 56(%rsp), %rcx
    movl %r10d, (%rcx)
    .irp n, 6,7,8,9,10,11,12,13,14,15
    movdqa (64 + 16 * (\n - 6))(%rsp), %xmm\n
    .endr
    addq $232, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rdi
    popq %rsi
    popq %rbx
    popq %rbp
    ret
)");

namespace {

uint64_t arg(const void *p)
{
    return reinterpret_cast<uintptr_t>(p);
}
uint64_t arg(int32_t v)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(v));
}

std::string broken_names(uint32_t broken)
{
    static const char *const names[] = {"rbx",   "rbp",   "rdi",   "rsi",   "r12",
                                        "r13",   "r14",   "r15",   "xmm6",  "xmm7",
                                        "xmm8",  "xmm9",  "xmm10", "xmm11", "xmm12",
                                        "xmm13", "xmm14", "xmm15", "rsp",   "direction flag"};
    std::string s;
    for (uint32_t bit = 0; bit < 20; ++bit)
        if (broken & (1u << bit))
            s += std::string(s.empty() ? "" : ", ") + names[bit];
    return s;
}

// Short texts and long ones, so that the vector scans, the wide scan past
// its lead and the long block moves all run; found, not found and refused.
TEST_F(Dll, KeepsTheRegistersACalleeMustKeep)
{
    std::string long_text(300000, 'a');
    long_text.replace(299000, 5, "abcde");
    const int32_t long_length = static_cast<int32_t>(long_text.size());
    struct Find {
        const char *text;
        const char *keyword;
        int32_t length, start, expected;
    };
    for (const Find &f : {Find{"abcabc", "ca", 6, 0, 2}, Find{"abcabc", "q", 6, 0, -1},
                          Find{"abcabc", "", 6, 0, -1}, Find{"abcabc", "c", 6, -1, -1},
                          Find{long_text.c_str(), "e", long_length, 0, 299004},
                          Find{long_text.c_str(), "abcde", long_length, 0, 299000},
                          Find{long_text.c_str(), "aac", long_length, 7, -1}}) {
        const uint64_t args[6] = {arg(f.text), arg(f.keyword), arg(f.length), arg(f.start), 0, 0};
        uint32_t broken = 0;
        EXPECT_EQ(kept_registers_call(reinterpret_cast<const void *>(find_), args, &broken),
                  f.expected);
        EXPECT_EQ(broken_names(broken), "")
            << "str_find('" << f.keyword << "', " << f.length << ", " << f.start << ")";
    }
    // The tail moved both ways over long texts, not found, and refused.
    struct Replace {
        const char *keyword;
        const char *replacement;
        int32_t expected;
        bool null_length;
    };
    for (const Replace &r : {Replace{"ab", "XYZXYZXYZ", 299000, false},
                             Replace{"abcde", "", 299000, false}, Replace{"aaaa", "Q", 0, false},
                             Replace{"q", "Z", -1, false}, Replace{"a", "Z", -1, true}}) {
        std::vector<char> buffer(long_text.begin(), long_text.end());
        buffer.resize(buffer.size() + 16);
        int32_t n = 0;
        const uint64_t args[6] = {
            arg(buffer.data()), arg(r.keyword), arg(r.replacement),
            arg(long_length),   arg(0),         arg(r.null_length ? nullptr : &n)};
        uint32_t broken = 0;
        EXPECT_EQ(kept_registers_call(reinterpret_cast<const void *>(replace_), args, &broken),
                  r.expected);
        EXPECT_EQ(broken_names(broken), "")
            << "str_replace('" << r.keyword << "', '" << r.replacement << "')";
    }
}

// The system unwinds a fault inside the DLL (a caller's bad pointer) to the
// caller's handler through the DLL's unwind table.
TEST_F(Dll, UnwindTableCoversTheExports)
{
    for (const void *fn :
         {reinterpret_cast<const void *>(find_), reinterpret_cast<const void *>(replace_)}) {
        DWORD64 base = 0;
        EXPECT_NE(RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(fn), &base, nullptr), nullptr);
        EXPECT_EQ(base, reinterpret_cast<DWORD64>(module_));
    }
}

}  // namespace

#endif  // __x86_64__

namespace {

// AVX2 as CPUID and XGETBV tell it: the CPU has AVX and AVX2, and the system
// saves the XMM and YMM state (OSXSAVE set, XCR0 bits 1 and 2).
bool Avx2ByCpuid()
{
    unsigned a, b, c, d;
    if (__get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid(1, a, b, c, d);
    if ((c & bit_AVX) == 0 || (c & bit_OSXSAVE) == 0)
        return false;
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    if ((lo & 6u) != 6u)
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & bit_AVX2) != 0;
}

}  // namespace

// The library takes its 32-byte path on the shared user page's word alone;
// it must say what the CPU and the system say, and what the system's own
// query reads.
TEST(CpuGate, SharedUserPageAgreesWithCpuid)
{
    const bool page = tarnwick::wide_vectors_allowed();
    EXPECT_EQ(page, Avx2ByCpuid());
    EXPECT_EQ(page, IsProcessorFeaturePresent(40) != FALSE);  // PF_AVX2_INSTRUCTIONS_AVAILABLE
}
