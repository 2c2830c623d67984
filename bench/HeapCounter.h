// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Counts the heap allocations the calling thread makes while the counter lives (or until stop()).
//
// Linking HeapCounter.cpp into an executable replaces malloc and its relatives for the whole
// process; they forward to glibc's allocator and add to the count only while a counter is active
// on their thread. Counters do not nest.
class HeapCounter
{
public:
    HeapCounter();
    ~HeapCounter();

    HeapCounter(const HeapCounter &) = delete;
    HeapCounter &operator=(const HeapCounter &) = delete;

    void stop();

    // Bytes asked for (a realloc counts its new size) and the number of requests.
    std::size_t bytes() const { return m_bytes; }
    std::size_t allocations() const { return m_allocations; }

private:
    bool m_counting = true;
    std::size_t m_bytes = 0;
    std::size_t m_allocations = 0;
};
