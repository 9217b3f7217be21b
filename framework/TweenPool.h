// Storage for tweens of one type: cells in chunks that are kept for the life of the process, so creating a
// tween reuses memory once the pool has grown to the number of tweens the game runs at once.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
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

    // Standard layout with the cell first, so a cell and its entry convert into each other. The tween starts on
    // a cache line of its own.
    struct Entry {
        TweenCell cell;
        alignas(alignof(T) > 64 ? alignof(T) : 64) std::byte storage[sizeof(T)];
    };

    TweenPool() = default;
    ~TweenPool() {
        // At exit: end the tweens still living here so that what they own is released too.
        for (auto& chunk : chunks) {
            for (std::size_t i = 0; i < CHUNK; ++i) {
                if (chunk[i].cell.tween != nullptr) {
                    ReleaseTween(chunk[i].cell);
                }
            }
        }
    }

    static Entry& EntryOf(TweenCell& cell) { return *reinterpret_cast<Entry*>(&cell); }

    void Grow() {
        chunks.push_back(std::make_unique<Entry[]>(CHUNK));
        Entry* chunk = chunks.back().get();
        for (std::size_t i = CHUNK; i-- > 0;) {
            chunk[i].cell.freeList = &freeList;
            chunk[i].cell.nextFree = freeList;
            freeList = &chunk[i].cell;
        }
    }

    std::vector<std::unique_ptr<Entry[]>> chunks;
    TweenCell* freeList = nullptr;
};

} // namespace ringfall
