// While a HeapFill lives, the heap hands out its blocks filled with one byte: code that reads
// memory nobody wrote then gives different results for different bytes, which the sanitizers
// alone do not show. The tests and the fuzzers run a decoder under two bytes and compare.
//
// Under AddressSanitizer the bytes come from its allocation hook. It fills blocks of up to
// 64 KiB only: the sanitizer takes those from its size classes and clears the ones calloc asks
// for after the hook has run, while larger blocks come fresh from mmap and calloc relies on
// their zeros. With glibc's own heap the bytes come from M_PERTURB, which fills byte ^ 0xFF
// and is off at 0: it cannot fill 0xFF (0xFE instead), and blocks its per-thread cache hands
// back (up to about 1 KiB) keep what they held.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <malloc.h>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace pixlor::test {

namespace heapfill {

constexpr size_t MaxFilledBlock = size_t(64) * 1024;

// The byte new blocks get, -1 while no HeapFill lives.
inline std::atomic<int> Byte{-1};

inline void OnMalloc(const volatile void* block, size_t size)
{
    const int byte = Byte.load(std::memory_order_relaxed);
    if (byte >= 0 && size <= MaxFilledBlock)
        std::memset(const_cast<void*>(block), byte, size);
}

inline void OnFree(const volatile void*) {}

// Whether the sanitizer's hook is in place (installed once: the sanitizer cannot remove one).
inline bool Hooked()
{
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                               __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return hooked;
}

} // namespace heapfill

class HeapFill {
public:
    explicit HeapFill(uint8_t byte)
    {
        if (heapfill::Hooked())
            heapfill::Byte = byte;
        else
            mallopt(M_PERTURB, byte == 0xFF ? 1 : byte ^ 0xFF);
    }
    ~HeapFill()
    {
        if (heapfill::Hooked())
            heapfill::Byte = -1;
        else
            mallopt(M_PERTURB, 0);
    }
    HeapFill(const HeapFill&) = delete;
    HeapFill& operator=(const HeapFill&) = delete;
};

} // namespace pixlor::test
