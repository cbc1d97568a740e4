#pragma once

// Counts the heap allocations of the main thread while counting is on. This header replaces malloc, calloc,
// realloc, the aligned allocators and the global operator new in the program (include it in exactly one source
// file): each call is counted as the program's (operator new, or a C allocation from the program's own code or
// the C++ library) or as another library's (the GL driver, SDL, ...), then passed on to the C library's own
// allocator. With WORLD_FRAME_ALLOCATION_TRACE set in the environment, every counted allocation of the program
// prints its call stack (for finding where a frame allocates). Under AddressSanitizer, which has its own
// allocator, nothing is replaced and the counts stay -1.

#include <cstddef>
#include <cstdint>

struct AllocationCounts
{
    int64_t program = 0;
    int64_t libraries = 0;
};

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_BENCH_NO_ALLOCATION_COUNT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_BENCH_NO_ALLOCATION_COUNT 1
#endif
#endif

#ifdef VANTOR_BENCH_NO_ALLOCATION_COUNT

class AllocationCounter
{
public:
    static void Init() {}
    static void Start() {}
    static AllocationCounts Stop() { return {-1, -1}; }
};

#else

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" void* __libc_malloc(size_t);
extern "C" void __libc_free(void*);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);

namespace allocation_counter
{
struct Range
{
    uintptr_t start = 0, end = 0;
};
// The program's own code and the C++ library (whose string and container code runs on the program's behalf).
inline Range g_ranges[64];
inline int g_rangeCount = 0;
inline thread_local bool t_counting = false;
inline thread_local bool t_inside = false;
inline AllocationCounts g_counts;
inline bool g_trace = false;

inline bool IsProgramAddress(const void* address)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    for (int i = 0; i < g_rangeCount; i++)
        if (a >= g_ranges[i].start && a < g_ranges[i].end)
            return true;
    return false;
}

inline int AddRanges(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    const bool program = name[0] == '\0' || std::strstr(name, "libstdc++") != nullptr;
    if (!program)
        return 0;
    for (int i = 0; i < info->dlpi_phnum && g_rangeCount < 64; i++)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || !(header.p_flags & PF_X))
            continue;
        g_ranges[g_rangeCount].start = info->dlpi_addr + header.p_vaddr;
        g_ranges[g_rangeCount].end = info->dlpi_addr + header.p_vaddr + header.p_memsz;
        g_rangeCount++;
    }
    return 0;
}

inline void Trace()
{
    void* frames[24];
    const int depth = backtrace(frames, 24);
    static const char kLine[] = "---- allocation\n";
    (void)!write(2, kLine, sizeof(kLine) - 1);
    backtrace_symbols_fd(frames, depth, 2);
}

inline void Count(bool program)
{
    if (!t_counting || t_inside)
        return;
    t_inside = true;
    if (program)
    {
        g_counts.program++;
        if (g_trace)
            Trace();
    }
    else
    {
        g_counts.libraries++;
    }
    t_inside = false;
}

inline void CountCaller(const void* caller) { Count(IsProgramAddress(caller)); }
}  // namespace allocation_counter

class AllocationCounter
{
public:
    // Call once on the main thread, before any counting.
    static void Init()
    {
        using namespace allocation_counter;
        g_rangeCount = 0;
        dl_iterate_phdr(&AddRanges, nullptr);
        g_trace = std::getenv("WORLD_FRAME_ALLOCATION_TRACE") != nullptr;
        if (g_trace)
        {
            // The first backtrace loads the unwinder; not inside a counted frame.
            void* frames[2];
            backtrace(frames, 2);
        }
    }
    static void Start()
    {
        allocation_counter::g_counts = AllocationCounts();
        allocation_counter::t_counting = true;
    }
    static AllocationCounts Stop()
    {
        allocation_counter::t_counting = false;
        return allocation_counter::g_counts;
    }
};

extern "C" void* malloc(size_t size)
{
    allocation_counter::CountCaller(__builtin_return_address(0));
    return __libc_malloc(size);
}

extern "C" void free(void* p) { __libc_free(p); }

extern "C" void* calloc(size_t count, size_t size)
{
    allocation_counter::CountCaller(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, size_t size)
{
    allocation_counter::CountCaller(__builtin_return_address(0));
    return __libc_realloc(p, size);
}

extern "C" void* memalign(size_t alignment, size_t size)
{
    allocation_counter::CountCaller(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    allocation_counter::CountCaller(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, size_t alignment, size_t size)
{
    allocation_counter::CountCaller(__builtin_return_address(0));
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

namespace allocation_counter
{
inline void* New(size_t size)
{
    Count(true);
    void* p = __libc_malloc(size ? size : 1);
    if (!p)
        std::abort();
    return p;
}
inline void* NewAligned(size_t size, size_t alignment)
{
    Count(true);
    void* p = __libc_memalign(alignment, size ? size : 1);
    if (!p)
        std::abort();
    return p;
}
}  // namespace allocation_counter

void* operator new(size_t size) { return allocation_counter::New(size); }
void* operator new[](size_t size) { return allocation_counter::New(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocation_counter::New(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocation_counter::New(size); }
void* operator new(size_t size, std::align_val_t a) { return allocation_counter::NewAligned(size, size_t(a)); }
void* operator new[](size_t size, std::align_val_t a) { return allocation_counter::NewAligned(size, size_t(a)); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }

#endif
