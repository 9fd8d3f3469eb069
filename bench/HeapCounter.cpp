// Replaces the global operator new and delete of a benchmark program, so
// that it can report the heap's high-water mark. Sizes come from the
// allocator itself, which covers the unsized forms of delete too.

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "BenchSupport.h"

namespace {

std::size_t g_live = 0;
std::size_t g_peak = 0;
std::size_t g_count = 0;

void* Allocate(std::size_t size) noexcept {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr) {
    ++g_count;
    g_live += malloc_usable_size(p);
    if (g_live > g_peak) g_peak = g_live;
  }
  return p;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  g_live -= malloc_usable_size(p);
  std::free(p);
}

void* AllocateOrThrow(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace carvelin::bench {
void ReturnFreeMemory() { malloc_trim(0); }
std::size_t HeapLiveBytes() { return g_live; }
std::size_t HeapPeakBytes() { return g_peak; }
std::size_t HeapAllocations() { return g_count; }
void ResetHeapPeak() { g_peak = g_live; }
}  // namespace carvelin::bench

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
