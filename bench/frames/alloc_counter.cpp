// glibc's allocator stays underneath (__libc_malloc and friends); these definitions only count.
// Both the C entry points and operator new are replaced, so an allocation is counted once
// whichever way it is made, including those inside libstdc++.
#include "bench/frames/alloc_counter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
// Declared by hand so that the replacements below can reach glibc's allocator directly; calling
// malloc from inside malloc would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// Plain globals: the counter must work before any constructor runs and after every destructor.
bool g_counting = false;
std::uint64_t g_count = 0;

// Runs before the allocation is attempted, so a request that then fails is counted too.
inline void note() {
  if (g_counting) ++g_count;
}

// Goes to __libc_malloc and not to malloc, which would count the same request again. Size 0
// becomes 1 because operator new must return a non-null pointer even for an empty request.
void* allocate(std::size_t size) {
  note();
  return __libc_malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t alignment, std::size_t size) {
  note();
  return __libc_memalign(alignment, size == 0 ? 1 : size);
}

}  // namespace

namespace alloc_counter {

// Calling it again while counting discards the count so far.
void start() {
  g_count = 0;
  g_counting = true;
}

// The total stays in place until the next start(), so a second stop() returns the same number.
std::uint64_t stop() {
  g_counting = false;
  return g_count;
}

}  // namespace alloc_counter

extern "C" {

void* malloc(std::size_t size) {
  note();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  note();
  return __libc_calloc(count, size);
}

// One call counts once, whether the block grows in place, moves or shrinks.
void* realloc(void* pointer, std::size_t size) {
  note();
  return __libc_realloc(pointer, size);
}

// Releases are not counted: the total is of requests made, not of blocks still held.
void free(void* pointer) { __libc_free(pointer); }

void* memalign(std::size_t alignment, std::size_t size) {
  note();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  note();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  note();
  void* pointer = __libc_memalign(alignment, size);
  // Failure is reported through the return value, and *out keeps its old value.
  if (pointer == nullptr) return ENOMEM;
  *out = pointer;
  return 0;
}

}  // extern "C"

void* operator new(std::size_t size) {
  void* pointer = allocate(size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

// Counted once, in the scalar form: new char[16] arrives here with 16, passes through allocate and
// adds 1.
void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void* operator new(std::size_t size, std::align_val_t alignment) {
  void* pointer = allocateAligned(static_cast<std::size_t>(alignment), size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}

// Every form of delete can ignore size and alignment, since __libc_free takes blocks from
// __libc_malloc and __libc_memalign alike.
void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
  __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
  __libc_free(pointer);
}
