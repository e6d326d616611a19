// Read-write pages between two no-access pages: a byte read or written just
// outside the usable range faults at once.
#ifndef TARNWICK_TESTS_GUARDED_PAGES_H
#define TARNWICK_TESTS_GUARDED_PAGES_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

class GuardedPages {
public:
    explicit GuardedPages(size_t usable_pages) : page_(page_size()), usable_(usable_pages * page_)
    {
        const size_t total = usable_ + 2 * page_;
#if defined(_WIN32)
        void *p = VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old = 0;
        if (p == nullptr || !VirtualProtect(p, page_, PAGE_NOACCESS, &old) ||
            !VirtualProtect(static_cast<char *>(p) + page_ + usable_, page_, PAGE_NOACCESS, &old))
            throw std::runtime_error("VirtualAlloc/VirtualProtect failed");
#else
        void *p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED || mprotect(p, page_, PROT_NONE) != 0 ||
            mprotect(static_cast<char *>(p) + page_ + usable_, page_, PROT_NONE) != 0)
            throw std::runtime_error("mmap/mprotect failed");
#endif
        base_ = static_cast<char *>(p);
    }

    ~GuardedPages()
    {
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, usable_ + 2 * page_);
#endif
    }

    GuardedPages(const GuardedPages &) = delete;
    GuardedPages &operator=(const GuardedPages &) = delete;

    // First usable byte: the byte before it faults.
    char *begin() const
    {
        return base_ + page_;
    }
    // One past the last usable byte: this byte faults.
    char *end() const
    {
        return base_ + page_ + usable_;
    }
    size_t size() const
    {
        return usable_;
    }

    // A pointer `offset` bytes before `at`, computed as an address so that
    // texts whose position 0 lies outside the mapping can still be formed.
    static char *shifted(char *at, int64_t offset)
    {
        return reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(at) -
                                        static_cast<uintptr_t>(offset));
    }

private:
    static size_t page_size()
    {
#if defined(_WIN32)
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize;
#else
        return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
    }

    size_t page_;
    size_t usable_;
    char *base_ = nullptr;
};

#endif
