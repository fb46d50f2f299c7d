/*
 * Replaces the global allocation and deallocation operators with wrappers over malloc,
 * aligned_alloc and free, and interposes pthread_mutex_lock and pthread_mutex_trylock ahead of the
 * C library's versions. Each wrapper bumps a thread_local counter while that thread's flag is set,
 * so only work on the thread that opened a scope is counted. AllocationScope and LockScope zero
 * their counter and raise the flag when built, and lower it when destroyed. A nested scope
 * therefore resets the count, and its destruction stops counting for the enclosing scope too.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;

    // malloc (0) may return null, so a zero-size request asks for one byte and still gets a usable
    // pointer instead of a bad_alloc.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocations;

    const auto a = (std::size_t) alignment;
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up:
    // 40 bytes at alignment 32 gives (40 + 31) / 32 * 32 = 64.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms are counted like the throwing ones and turn the bad_alloc into a null return.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
// Every form of delete goes to free, which releases memory from both malloc and aligned_alloc, so
// the sized and aligned variants need no separate handling.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace test
{
// The count is zeroed before counting starts, so it covers only this scope's allocations.
AllocationScope::AllocationScope() noexcept
{
    allocations = 0;
    counting = true;
}

AllocationScope::~AllocationScope() { counting = false; }

std::size_t AllocationScope::count() const noexcept { return allocations; }
} // namespace test

#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local bool countingLocks = false;
thread_local std::size_t locks = 0;

using LockFunction = int (*) (pthread_mutex_t*);

LockFunction realFunction (const char* name)
{
    // RTLD_NEXT finds the next definition of the name after this one, so the wrappers reach the C
    // library's function instead of calling themselves.
    return reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
}
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Looked up once, on the first call, and kept in a function-local static.
    static const auto real = realFunction ("pthread_mutex_lock");
    if (countingLocks)
        ++locks;
    return real (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static const auto real = realFunction ("pthread_mutex_trylock");
    // A trylock counts whether or not it acquires the mutex.
    if (countingLocks)
        ++locks;
    return real (mutex);
}

namespace test
{
LockScope::LockScope() noexcept
{
    locks = 0;
    countingLocks = true;
}

LockScope::~LockScope() { countingLocks = false; }

std::size_t LockScope::count() const noexcept { return locks; }
} // namespace test
