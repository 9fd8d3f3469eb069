// Memory for the many small nodes of one conversion's tables, taken from
// blocks that grow and are freed all at once with the arena: a file that
// names a new class in every P tag makes a node per class, and one
// allocation each would cost more than the lookup. (The standard library's
// monotonic_buffer_resource does this too, but not every standard library
// the core is built with has it.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace carvelin {

class NodeArena {
 public:
  NodeArena() = default;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  // size bytes aligned for any node type; freed only with the arena. Throws
  // std::bad_alloc.
  void* Allocate(std::size_t size) {
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    size = (size + kAlign - 1) / kAlign * kAlign;
    if (size > m_left) {
      const std::size_t blockSize = std::max(size, m_nextBlock);
      m_blocks.push_back(
          std::make_unique_for_overwrite<std::max_align_t[]>(blockSize / sizeof(std::max_align_t)));
      m_next = reinterpret_cast<std::byte*>(m_blocks.back().get());
      m_left = blockSize;
      m_nextBlock = std::min(m_nextBlock * 2, kLargestBlock);
    }
    void* at = m_next;
    m_next += size;
    m_left -= size;
    return at;
  }

 private:
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

  std::vector<std::unique_ptr<std::max_align_t[]>> m_blocks;
  std::byte* m_next = nullptr;
  std::size_t m_left = 0;
  std::size_t m_nextBlock = kFirstBlock;
};

// A standard allocator over a NodeArena: deallocation gives nothing back,
// the arena frees everything when it goes.
template <class T>
class NodeArenaAllocator {
 public:
  using value_type = T;

  explicit NodeArenaAllocator(NodeArena& arena) noexcept : m_arena(&arena) {}
  template <class U>
  NodeArenaAllocator(const NodeArenaAllocator<U>& other) noexcept : m_arena(other.Arena()) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(m_arena->Allocate(n * sizeof(T)));
  }
  void deallocate(T*, std::size_t) noexcept {}

  NodeArena* Arena() const noexcept { return m_arena; }
  template <class U>
  bool operator==(const NodeArenaAllocator<U>& other) const noexcept {
    return m_arena == other.Arena();
  }

 private:
  NodeArena* m_arena;
};

}  // namespace carvelin
