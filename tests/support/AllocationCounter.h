#pragma once

#include <cstddef>

namespace test
{
// Counts heap allocations made by the current thread while a scope is alive.
// Linked into a test program, it replaces the global operator new.
class AllocationScope
{
public:
    AllocationScope() noexcept;
    ~AllocationScope();

    std::size_t count() const noexcept;

    AllocationScope (const AllocationScope&) = delete;
    AllocationScope& operator= (const AllocationScope&) = delete;
};
} // namespace test

namespace test
{
// Counts the mutex locks the current thread takes while a scope is alive.
// Linked into a test program, it wraps the C library's pthread_mutex_lock.
class LockScope
{
public:
    LockScope() noexcept;
    ~LockScope();

    std::size_t count() const noexcept;

    LockScope (const LockScope&) = delete;
    LockScope& operator= (const LockScope&) = delete;
};
} // namespace test
