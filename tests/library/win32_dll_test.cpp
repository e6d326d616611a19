// The real tarnwick32.dll as a Win32 caller sees it: loading, threads and
// unloading, the names it resolves, its export table, the stdcall stack
// discipline, the entry callback, and the CPU gate the library reads.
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
using ReplaceFn = int32_t(__stdcall *)(char *, const char *, const char *, int32_t, int32_t, int32_t *);
using EntryFn = BOOL(WINAPI *)(HINSTANCE, DWORD, LPVOID);

constexpr const char kDll[] = "tarnwick32.dll";

// Loaded for one test, freed after it.
class Dll : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryA(kDll);
        ASSERT_NE(module_, nullptr) << "LoadLibrary failed, error " << GetLastError();
        find_ = reinterpret_cast<FindFn>(reinterpret_cast<void *>(GetProcAddress(module_, "_str_find@16")));
        replace_ = reinterpret_cast<ReplaceFn>(reinterpret_cast<void *>(GetProcAddress(module_, "_str_replace@24")));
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
    const IMAGE_NT_HEADERS32 &nt_headers() const
    {
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(image());
        return *reinterpret_cast<const IMAGE_NT_HEADERS32 *>(image() + dos->e_lfanew);
    }
    template <typename T> const T *at_rva(DWORD rva) const { return reinterpret_cast<const T *>(image() + rva); }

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
        const auto find = reinterpret_cast<FindFn>(reinterpret_cast<void *>(GetProcAddress(module, "_str_find@16")));
        ASSERT_NE(find, nullptr);

        // Threads started and ended while loaded, the library seeing their
        // attach and detach; each one also calls it.
        HANDLE threads[6];
        for (HANDLE &t : threads) {
            t = CreateThread(nullptr, 0, search_in_thread, reinterpret_cast<LPVOID>(find), 0, nullptr);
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
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, MAKEINTRESOURCEA(1))), reinterpret_cast<void *>(find_));
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, MAKEINTRESOURCEA(2))), reinterpret_cast<void *>(replace_));
    for (const char *name : {"str_find", "str_find@16", "_str_find", "DllMain", "_DllMain@12", "DllMain@12",
                             "str_replace", "str_replace@24", "_str_replace", "_STR_FIND@16"}) {
        SetLastError(0);
        EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, name)), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << name;
    }
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, MAKEINTRESOURCEA(3))), nullptr);
}

TEST_F(Dll, ExportTableOfTheLoadedImage)
{
    const IMAGE_NT_HEADERS32 &nt = nt_headers();
    ASSERT_EQ(nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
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
    const IMAGE_DATA_DIRECTORY &dir = nt_headers().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0 || dir.Size == 0)
        return;
    const auto *first = at_rva<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress);
    EXPECT_EQ(first->Name, 0u) << "imports " << at_rva<char>(first->Name);
}

TEST_F(Dll, EntryCallbackReturnsOneForEveryReason)
{
    ASSERT_NE(nt_headers().OptionalHeader.AddressOfEntryPoint, 0u);
    const auto entry = reinterpret_cast<EntryFn>(
        reinterpret_cast<void *>(const_cast<unsigned char *>(image()) + nt_headers().OptionalHeader.AddressOfEntryPoint));
    const DWORD reasons[] = {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH, 4,
                             0x7FFFFFFF};
    for (DWORD reason : reasons) {
        int dummy = 0;
        EXPECT_EQ(entry(reinterpret_cast<HINSTANCE>(module_), reason, nullptr), TRUE) << reason;
        EXPECT_EQ(entry(reinterpret_cast<HINSTANCE>(module_), reason, &dummy), TRUE) << reason;
    }
    // Still works afterwards: there was nothing to set up or release.
    EXPECT_EQ(find_("abcabc", "ca", 6, 0), 2);
}

} // namespace

// Pushes `count` 32-bit arguments, last first, calls `fn`, and reports how
// far ESP ended up from where it was before the pushes (0 when the callee
// removed exactly its arguments).  ESP is restored either way.
extern "C" int32_t esp_checked_call(const void *fn, const uint32_t *args, uint32_t count, int32_t *esp_delta);
asm(".text\n"
    ".globl _esp_checked_call\n"
    "_esp_checked_call:\n"
    "    pushl %ebp\n"
    "    movl %esp, %ebp\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl 12(%ebp), %esi\n"      // args
    "    movl 16(%ebp), %ecx\n"      // count
    "    movl %esp, %edi\n"          // ESP before the arguments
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

uint32_t arg(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
uint32_t arg(int32_t v) { return static_cast<uint32_t>(v); }

TEST_F(Dll, StackPointerRestoredAfterEveryCall)
{
    struct Find { const char *keyword; int32_t length, start, expected; };
    char text[] = "abcabc\0~~~~";
    for (const Find &f : {Find{"ca", 6, 0, 2}, Find{"q", 6, 0, -1}, Find{"", 6, 0, -1}, Find{"c", 0, 0, -1},
                          Find{"c", 6, -1, -1}, Find{"c", 6, 9, -1}}) {
        const uint32_t args[] = {arg(text), arg(f.keyword), arg(f.length), arg(f.start)};
        int32_t delta = 99;
        EXPECT_EQ(esp_checked_call(reinterpret_cast<const void *>(find_), args, 4, &delta), f.expected);
        EXPECT_EQ(delta, 0) << "str_find('" << f.keyword << "', " << f.length << ", " << f.start << ")";
    }
    // Both directions of the tail move, the equal case, not found, and a
    // refused null pointer.
    struct Replace { const char *keyword; const char *replacement; int32_t expected; bool null_length; };
    for (const Replace &r : {Replace{"b", "XYZ", 1, false}, Replace{"bc", "", 1, false}, Replace{"ab", "QR", 0, false},
                             Replace{"q", "Z", -1, false}, Replace{"a", "Z", -1, true}}) {
        char buffer[16] = "abcabc";
        int32_t n = 0;
        const uint32_t args[] = {arg(buffer), arg(r.keyword), arg(r.replacement), arg(6), arg(0),
                                 arg(r.null_length ? nullptr : &n)};
        int32_t delta = 99;
        EXPECT_EQ(esp_checked_call(reinterpret_cast<const void *>(replace_), args, 6, &delta), r.expected);
        EXPECT_EQ(delta, 0) << "str_replace('" << r.keyword << "', '" << r.replacement << "')";
    }
}

} // namespace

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

} // namespace

// The library takes its 32-byte path on the shared user page's word alone;
// it must say what the CPU and the system say, and what the system's own
// query reads.
TEST(CpuGate, SharedUserPageAgreesWithCpuid)
{
    const bool page = tarnwick::wide_vectors_allowed();
    EXPECT_EQ(page, Avx2ByCpuid());
    EXPECT_EQ(page, IsProcessorFeaturePresent(40) != FALSE);  // PF_AVX2_INSTRUCTIONS_AVAILABLE
}
