// The standard-container allocator of the core library and the core's
// container types over it. Every instance is the same (stateless): blocks come
// from Tavrenik::Memory::Allocate and go back to Tavrenik::Memory::Free.
#pragma once

#include "Tavrenik/Sys/Memory.h"

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace Tavrenik::Memory
{

template <class T> class AllocSTL
{
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    AllocSTL() noexcept = default;
    template <class U> AllocSTL(const AllocSTL<U>&) noexcept {}

    // Containers check max_size before they ask, so a request beyond it is a
    // caller's error; a failed allocation (after its assertion) throws, as
    // containers expect.
    T* allocate(size_type n)
    {
        if (n > max_size())
            throw std::bad_array_new_length();
        void* block = nullptr;
        if (!Allocate(&block, static_cast<uint32_t>(n * sizeof(T)), 0, __FILE__, __LINE__, ""))
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* pointer, size_type) noexcept { Free(pointer, 0, __FILE__, __LINE__, ""); }

    // Requests are 32-bit and the stack's header must fit beside them.
    constexpr size_type max_size() const noexcept { return MAX_ALLOCATION_SIZE / sizeof(T); }

    template <class U> bool operator==(const AllocSTL<U>&) const noexcept { return true; }
};

// The core string type and the core containers.
using String = std::basic_string<char, std::char_traits<char>, AllocSTL<char>>;
template <class T> using Vector = std::vector<T, AllocSTL<T>>;
template <class T> using List = std::list<T, AllocSTL<T>>;
template <class K, class V, class Less = std::less<K>>
using Map = std::map<K, V, Less, AllocSTL<std::pair<const K, V>>>;

} // namespace Tavrenik::Memory
