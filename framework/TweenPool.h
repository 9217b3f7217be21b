// Storage for tweens of one type: cells in chunks that are kept for the life of the process, so creating a
// tween reuses memory once the pool has grown to the number of tweens the game runs at once.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/TweenCell.h"

namespace ringfall {

template <class T> class TweenPool {
public:
    static TweenPool& Instance() {
        static TweenPool pool;
        return pool;
    }

    TweenPool(const TweenPool&) = delete;
    TweenPool& operator=(const TweenPool&) = delete;

    // Constructs a tween in a free cell; it is not registered yet.
    template <class... A> T& Construct(A&&... args) {
        if (freeList == nullptr) {
            Grow();
        }
        TweenCell* cell = freeList;
        freeList = cell->nextFree;
        cell->nextFree = nullptr;
        T* tween;
        try {
            tween = ::new (static_cast<void*>(EntryOf(*cell).storage)) T(*cell, std::forward<A>(args)...);
        } catch (...) {
            cell->nextFree = freeList;
            freeList = cell;
            throw;
        }
        cell->tween = tween;
        return *tween;
    }

    // Cells in all chunks, free or not.
    std::size_t Capacity() const { return chunks.size() * CHUNK; }

private:
    static constexpr std::size_t CHUNK = 64;
    static constexpr std::size_t LINE = 64;

    // Standard layout with the cell first, so a cell and its entry convert into each other. The tween starts
    // on a cache line of its own.
    struct Entry {
        TweenCell cell;
        alignas(alignof(T) > LINE ? alignof(T) : LINE) std::byte storage[sizeof(T)];
    };

    // A chunk is plain bytes aligned by hand, so that growing goes through the ordinary allocator.
    struct Chunk {
        std::unique_ptr<std::byte[]> memory;
        Entry* entries;
    };

    TweenPool() = default;
    ~TweenPool() {
        // At exit: end the tweens still living here so that what they own is released too.
        for (Chunk& chunk : chunks) {
            for (std::size_t i = 0; i < CHUNK; ++i) {
                if (chunk.entries[i].cell.tween != nullptr) {
                    ReleaseTween(chunk.entries[i].cell);
                }
                chunk.entries[i].~Entry();
            }
        }
    }

    static Entry& EntryOf(TweenCell& cell) {
        static_assert(std::is_standard_layout_v<Entry>);
        return *reinterpret_cast<Entry*>(&cell);
    }

    void Grow() {
        chunks.reserve(chunks.size() + 1);
        std::size_t bytes = CHUNK * sizeof(Entry) + alignof(Entry);
        auto memory = std::make_unique<std::byte[]>(bytes);
        void* start = memory.get();
        std::align(alignof(Entry), CHUNK * sizeof(Entry), start, bytes);
        auto* entries = static_cast<Entry*>(start);
        for (std::size_t i = 0; i < CHUNK; ++i) {
            ::new (static_cast<void*>(&entries[i])) Entry{};
        }
        chunks.push_back({std::move(memory), entries});
        for (std::size_t i = CHUNK; i-- > 0;) {
            entries[i].cell.freeList = &freeList;
            entries[i].cell.nextFree = freeList;
            freeList = &entries[i].cell;
        }
    }

    std::vector<Chunk> chunks;
    TweenCell* freeList = nullptr;
};

} // namespace ringfall
