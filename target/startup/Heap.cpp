// The heap of the images for the chip: the RAM between .bss and the stack, handed to malloc by
// _sbrk, and operator new and delete over malloc and free. The library's operator new reports
// exhaustion by throwing, which would link the exception machinery into an image built without
// exceptions; here a failed new halts the firmware as a fatal error, and the nothrow forms
// return nullptr as their callers expect.
#include "FatalError.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

extern "C" {

// Defined by the linker script.
extern char __heap_start[], __heap_end[];

void* _sbrk(ptrdiff_t increment);
void* _sbrk(ptrdiff_t increment) {
    static char* top = __heap_start;
    if (increment > __heap_end - top || increment < __heap_start - top) {
        errno = ENOMEM;
        return reinterpret_cast<void*>(-1);
    }
    char* previous = top;
    top += increment;
    return previous;
}
}

namespace {

void* allocate(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

void* allocateOrHalt(std::size_t size) {
    void* p = allocate(size);
    if (p == nullptr) {
        Error_Handler();
    }
    return p;
}

} // namespace

void* operator new(std::size_t size) { return allocateOrHalt(size); }
void* operator new[](std::size_t size) { return allocateOrHalt(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
