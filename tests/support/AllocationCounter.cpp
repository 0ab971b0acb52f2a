/*
 * Replaces the global operator new and delete so that heap allocations can be counted per thread.
 * A Scope resets the thread-local count and arms counting; its destructor disarms it, and
 * allocations() reads the count. Because armed and count are thread_local, only allocations made
 * on the thread that owns the Scope are counted. Deletes are never counted; every allocation comes
 * from malloc or aligned_alloc, so every delete form releases it with free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// A new Scope zeroes count and its destructor clears armed, so an inner Scope also ends counting
// for an enclosing one on the same thread.
thread_local bool armed = false;
thread_local std::size_t count = 0;
// Set OSTREL_ABORT_ON_ALLOCATION to stop at the first counted allocation, for a backtrace.
thread_local bool abortOnAllocation = false;

void countAllocation()
{
    if (!armed)
        return;
    ++count;
    if (abortOnAllocation)
        std::abort();
}

[[maybe_unused]] void* allocate (std::size_t size)
{
    countAllocation();
    // A zero-byte request is turned into one byte, because malloc(0) may return null, which would
    // otherwise throw bad_alloc for a request that cannot fail.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

[[maybe_unused]] void* allocateAligned (std::size_t size, std::size_t alignment)
{
    countAllocation();
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // size 10 with alignment 64 gives (10 + 63) / 64 * 64 = 64, and size 0 gives 0, which is
    // replaced by one alignment unit.
    const auto rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc (alignment, rounded == 0 ? alignment : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

// ThreadSanitizer's runtime defines the global operators itself, so under it nothing is
// replaced and nothing counted: the allocation checks run in the other builds, while the
// ThreadSanitizer run still checks the same code's threading.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OSTREL_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef OSTREL_COUNT_ALLOCATIONS
#define OSTREL_COUNT_ALLOCATIONS 1
#endif

#if OSTREL_COUNT_ALLOCATIONS
void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
// The nothrow forms return null on failure instead of throwing, but are counted the same way.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, (std::size_t)a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, (std::size_t)a);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
#endif

namespace AllocationCounter
{
Scope::Scope()
{
    // The environment is read on each Scope construction, so the setting can change between
    // scopes.
    abortOnAllocation = std::getenv ("OSTREL_ABORT_ON_ALLOCATION") != nullptr;
    count = 0;
    armed = true;
}
Scope::~Scope()
{
    armed = false;
}
std::size_t Scope::allocations() const
{
    return count;
}
} // namespace AllocationCounter
