#pragma once

#include <cstddef>

// Counts heap allocations made by the calling thread while a scope is armed. The
// global operator new/delete replacements live in AllocationCounter.cpp.
namespace AllocationCounter
{
struct Scope
{
    Scope();
    ~Scope();
    std::size_t allocations() const;
};
} // namespace AllocationCounter
