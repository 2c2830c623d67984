// SPDX-License-Identifier: MIT
#include "HeapCounter.h"

#include <malloc.h>

#include <cerrno>
#include <cstdlib>

extern "C" {
// Replaces the malloc family and counts the requests of threads that have a counter active. The
// replacements pass each allocation to record and then to glibc through these names; calling
// malloc itself would lead back into the replacement. The constructor zeroes the thread's count
// and switches it on, and stop() copies the totals into the object.
void *__libc_malloc(std::size_t size) noexcept;
void *__libc_calloc(std::size_t count, std::size_t size) noexcept;
void *__libc_realloc(void *pointer, std::size_t size) noexcept;
void __libc_free(void *pointer) noexcept;
void *__libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void *__libc_valloc(std::size_t size) noexcept;
void *__libc_pvalloc(std::size_t size) noexcept;
}

namespace {

struct ThreadCount
{
    bool counting;
    std::size_t bytes;
    std::size_t allocations;
};

// Constant-initialised thread-local data of the executable sits in its static TLS block, so
// reaching it allocates nothing and works from the dynamic loader's first malloc on.
thread_local ThreadCount t_count { false, 0, 0 };

// Called before the allocation, so a request that then fails is counted too.
inline void record(std::size_t size) noexcept
{
    if (t_count.counting) {
        t_count.bytes += size;
        ++t_count.allocations;
    }
}

bool isPowerOfTwo(std::size_t value)
{
    // 16 & 15 is 0, while 24 & 23 is 16.
    return value != 0 && (value & (value - 1)) == 0;
}

} // namespace

HeapCounter::HeapCounter()
{
    t_count = { true, 0, 0 };
}

HeapCounter::~HeapCounter()
{
    stop();
}

void HeapCounter::stop()
{
    // Lets the destructor follow an explicit stop() without changing the totals.
    if (!m_counting)
        return;
    t_count.counting = false;
    m_counting = false;
    m_bytes = t_count.bytes;
    m_allocations = t_count.allocations;
}

extern "C" {

void *malloc(std::size_t size) noexcept
{
    record(size);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size) noexcept
{
    std::size_t total = 0;
    // An overflowing product counts as one request of 0 bytes; calloc(3, 8) counts 24.
    record(__builtin_mul_overflow(count, size, &total) ? 0 : total);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size) noexcept
{
    record(size);
    return __libc_realloc(pointer, size);
}

void free(void *pointer) noexcept
{
    __libc_free(pointer);
}

void *memalign(std::size_t alignment, std::size_t size) noexcept
{
    record(size);
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    record(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **result, std::size_t alignment, std::size_t size) noexcept
{
    // With 8-byte pointers, 4 is refused and 16 passes. A refused request is not counted.
    if (!isPowerOfTwo(alignment) || alignment % sizeof(void *) != 0)
        return EINVAL;
    record(size);
    void *pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void *valloc(std::size_t size) noexcept
{
    record(size);
    return __libc_valloc(size);
}

void *pvalloc(std::size_t size) noexcept
{
    record(size);
    return __libc_pvalloc(size);
}

} // extern "C"
