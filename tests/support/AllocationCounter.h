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
