// Callbacks that compare by identity: a free function, an object with a member function, or a small
// trivially copyable functor (a lambda capturing a few pointers or numbers). Multicast holds an ordered
// list of them. Neither allocates for the first few entries, so game code can subscribe and raise
// events during play without touching the heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class Signature> class Delegate;

template <class... Args> class Delegate<void(Args...)> {
public:
    static constexpr std::size_t STORAGE = 24;

    Delegate() = default;

    // A free function.
    Delegate(void (*fn)(Args...)) { // NOLINT: implicit on purpose, like a function reference
        if (fn != nullptr) {
            Store(fn);
            invoke = [](const Delegate& d, Args... args) { d.template As<void (*)(Args...)>()(args...); };
        }
    }

    // A small functor; its identity is its type together with its captured bytes.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                                !std::is_pointer_v<std::decay_t<F>> &&
                                                std::is_invocable_v<const std::decay_t<F>&, Args...>>>
    Delegate(F&& f) { // NOLINT: implicit on purpose
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= STORAGE, "callback captures too much: capture a pointer instead");
        static_assert(std::is_trivially_copyable_v<Fn>, "callbacks must be trivially copyable");
        Fn copy = std::forward<F>(f);
        Store(copy);
        invoke = [](const Delegate& d, Args... args) { d.template As<Fn>()(args...); };
    }

    // An object and one of its member functions.
    template <class T> static Delegate Bind(T* object, void (T::*method)(Args...)) {
        struct Bound {
            T* object;
            void (T::*method)(Args...);
            void operator()(Args... args) const { (object->*method)(args...); }
        };
        return Delegate(Bound{object, method});
    }

    explicit operator bool() const { return invoke != nullptr; }
    void operator()(Args... args) const { invoke(*this, args...); }

    bool operator==(const Delegate& o) const {
        return invoke == o.invoke && std::memcmp(storage.data(), o.storage.data(), STORAGE) == 0;
    }

private:
    template <class...> friend class Multicast;

    template <class T> void Store(const T& value) {
        storage.fill(std::byte{0});
        std::memcpy(storage.data(), &value, sizeof(T));
    }
    template <class T> const T& As() const { return *reinterpret_cast<const T*>(storage.data()); }

    alignas(std::max_align_t) std::array<std::byte, STORAGE> storage{};
    void (*invoke)(const Delegate&, Args...) = nullptr;
};

// An ordered list of callbacks. Adding appends; removing takes out the last entry equal to the given one;
// assigning a single callback replaces the whole list. Raising calls the entries present when the raise
// began, in order; an entry removed during a raise is not called afterwards, an entry added during a raise
// is called from the next raise on.
template <class... Args> class Multicast {
public:
    using Callback = Delegate<void(Args...)>;

    Multicast() = default;
    Multicast(Callback cb) { // NOLINT: implicit so that `event = callback` replaces the list
        if (cb) {
            Append(cb);
        }
    }
    Multicast(const Multicast& o) { CopyFrom(o); }
    Multicast& operator=(const Multicast& o) {
        if (this != &o) {
            Clear();
            CopyFrom(o);
        }
        return *this;
    }

    Multicast& operator=(Callback cb) {
        Clear();
        if (cb) {
            Append(cb);
        }
        return *this;
    }

    Multicast& operator+=(Callback cb) {
        if (cb) {
            Append(cb);
        }
        return *this;
    }
    Multicast& operator-=(Callback cb) {
        Remove(cb);
        return *this;
    }

    void Remove(const Callback& cb) {
        for (std::size_t i = count; i-- > 0;) {
            if (At(i) == cb) {
                if (raising >= RAISE) {
                    Forget(At(i)); // closed up when the outermost raise ends
                    raising |= HOLES;
                } else {
                    EraseAt(i);
                }
                return;
            }
        }
    }

    void Clear() {
        if (raising >= RAISE) {
            for (std::size_t i = 0; i < count; ++i) {
                Forget(At(i));
            }
            raising |= HOLES;
            return;
        }
        count = 0;
        overflow.clear();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < count; ++i) {
            n += At(i) ? 1 : 0;
        }
        return n;
    }
    bool Empty() const { return Count() == 0; }
    explicit operator bool() const { return !Empty(); }

    void Invoke(Args... args) {
        if (count == 1) [[likely]] {
            // The common case (a tween's value callback): no loop and no copy. The entry is called where it
            // is: an inline entry never moves during a raise, and taking it out then only forgets its call
            // (see Forget), so what it captured stays in place while it runs.
            raising += RAISE;
            if (const Callback& cb = inlineItems[0]) {
                cb(args...);
            }
            if ((raising -= RAISE) == HOLES) [[unlikely]] {
                Compact();
            }
            return;
        }
        InvokeEach(args...);
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    static constexpr std::size_t INLINE = 4;

    // Out of line, so that the one-entry raise inlined at its callers stays small.
    [[gnu::noinline]] void InvokeEach(Args... args) {
        std::size_t n = count;
        raising += RAISE;
        for (std::size_t i = 0; i < n && i < count; ++i) {
            Callback cb = At(i);
            if (cb) {
                cb(args...);
            }
        }
        if ((raising -= RAISE) == HOLES) {
            Compact();
        }
    }

    // Makes an entry a hole during a raise: it is no longer called nor found, but its captured bytes stay,
    // as the entry may be running.
    static void Forget(Callback& cb) { cb.invoke = nullptr; }

    Callback& At(std::size_t i) { return i < INLINE ? inlineItems[i] : overflow[i - INLINE]; }
    const Callback& At(std::size_t i) const { return i < INLINE ? inlineItems[i] : overflow[i - INLINE]; }

    void Append(const Callback& cb) {
        if (count < INLINE) {
            inlineItems[count] = cb;
        } else {
            overflow.push_back(cb);
        }
        ++count;
    }
    void EraseAt(std::size_t i) {
        for (std::size_t j = i; j + 1 < count; ++j) {
            At(j) = At(j + 1);
        }
        --count;
        if (count >= INLINE) {
            overflow.pop_back();
        }
    }
    [[gnu::noinline]] void Compact() {
        raising = 0;
        for (std::size_t i = count; i-- > 0;) {
            if (!At(i)) {
                EraseAt(i);
            }
        }
    }
    void CopyFrom(const Multicast& o) {
        for (std::size_t i = 0; i < o.count; ++i) {
            if (o.At(i)) {
                Append(o.At(i));
            }
        }
    }

    // The raises under way, in steps of RAISE, and HOLES while entries forgotten during them wait to be
    // closed up: one counter, so that ending a raise is one subtraction and one comparison.
    static constexpr unsigned RAISE = 2;
    static constexpr unsigned HOLES = 1;

    // The counts first, so that a raise of one callback reads a single cache line: the counts and the
    // first entry.
    std::size_t count = 0;
    unsigned raising = 0;
    std::array<Callback, INLINE> inlineItems{};
    std::vector<Callback> overflow;
};

} // namespace engine
