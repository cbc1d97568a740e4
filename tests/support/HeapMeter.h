#pragma once

// The most heap bytes a piece of code holds at once, measured in the test's own process: from Start to Stop, every
// allocation of the calling thread adds its size and every free it makes takes its block's size off (frees of
// blocks from before Start count too, so a figure may fall short of the truth, never exceed it).
// Under AddressSanitizer the sanitizer's allocator hooks count (installed at the first Start); without it, this
// header replaces the global operator new and delete, so include it in exactly one source file of a test program.

#include <cstddef>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_HEAP_METER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_HEAP_METER_ASAN 1
#endif

#ifdef VANTOR_HEAP_METER_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>

#include <cstdlib>
#include <new>
#endif

namespace heap_meter
{
inline thread_local bool t_on = false;
inline thread_local int64_t t_now = 0;
inline thread_local int64_t t_peak = 0;

inline void Add(int64_t bytes)
{
    if (!t_on)
        return;
    t_now += bytes;
    if (t_now > t_peak)
        t_peak = t_now;
}

#ifdef VANTOR_HEAP_METER_ASAN
inline void OnMalloc(const volatile void*, size_t size) { Add(static_cast<int64_t>(size)); }
inline void OnFree(const volatile void* p)
{
    if (t_on && p)
        Add(-static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}
inline void Install()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    (void)installed;
}
#else
inline void Install() {}
inline void* New(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        std::abort();
    Add(static_cast<int64_t>(malloc_usable_size(p)));
    return p;
}
inline void Delete(void* p)
{
    if (!p)
        return;
    Add(-static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}
#endif
}  // namespace heap_meter

class HeapMeter
{
public:
    static void Start()
    {
        heap_meter::Install();
        heap_meter::t_now = 0;
        heap_meter::t_peak = 0;
        heap_meter::t_on = true;
    }
    // The most bytes held at once since Start.
    static int64_t Stop()
    {
        heap_meter::t_on = false;
        return heap_meter::t_peak;
    }
};

#ifndef VANTOR_HEAP_METER_ASAN
void* operator new(size_t size) { return heap_meter::New(size); }
void* operator new[](size_t size) { return heap_meter::New(size); }
void operator delete(void* p) noexcept { heap_meter::Delete(p); }
void operator delete[](void* p) noexcept { heap_meter::Delete(p); }
void operator delete(void* p, size_t) noexcept { heap_meter::Delete(p); }
void operator delete[](void* p, size_t) noexcept { heap_meter::Delete(p); }
#endif
