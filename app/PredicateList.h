// Yes-or-no callbacks and an ordered list of them that is asked in turn until one answers yes: how parts
// register conditions (such as "may the game resume by itself?") that another part consults. Entries compare
// by identity, as engine::Delegate's do, so a subscriber can take its own entry out again.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Delegate.h"

namespace ringfall {

// A callback with no arguments that returns a bool: a free function, an object with a member function, or a
// small trivially copyable functor. It is held as a delegate that writes its answer to an out-parameter, so
// that it keeps the delegate's identity, storage and no-allocation guarantees.
class Predicate {
public:
    Predicate() = default;

    Predicate(bool (*fn)()) { // NOLINT: implicit on purpose, like a function reference
        if (fn != nullptr) {
            answer = Answer([fn](bool& out) { out = fn(); });
        }
    }

    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Predicate> &&
                                                !std::is_pointer_v<std::decay_t<F>> &&
                                                std::is_invocable_r_v<bool, const std::decay_t<F>&>>>
    Predicate(F&& f) { // NOLINT: implicit on purpose
        using Fn = std::decay_t<F>;
        Fn copy = std::forward<F>(f);
        answer = Answer([copy](bool& out) { out = copy(); });
    }

    template <class T> static Predicate Bind(T* object, bool (T::*method)()) {
        struct Bound {
            T* object;
            bool (T::*method)();
            bool operator()() const { return (object->*method)(); }
        };
        return Predicate(Bound{object, method});
    }

    explicit operator bool() const { return static_cast<bool>(answer); }
    bool operator()() const {
        bool result = false;
        answer(result);
        return result;
    }
    bool operator==(const Predicate& o) const { return answer == o.answer; }

private:
    using Answer = engine::Delegate<void(bool&)>;
    Answer answer;
};

// An ordered list of predicates. Adding appends; removing takes out the last entry equal to the given one;
// assigning a single predicate replaces the whole list. An entry removed while the list is being asked is not
// asked afterwards; one added meanwhile is asked from the next time on.
class PredicateList {
public:
    PredicateList() = default;
    PredicateList(Predicate p) { // NOLINT: implicit so that `list = predicate` replaces the list
        *this += p;
    }
    PredicateList& operator=(Predicate p) {
        Clear();
        return *this += p;
    }

    PredicateList& operator+=(Predicate p) {
        if (p) {
            entries.push_back(p);
        }
        return *this;
    }
    PredicateList& operator-=(const Predicate& p) {
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i] && entries[i] == p) {
                if (asking > 0) {
                    entries[i] = Predicate{}; // closed up once the asking is over
                } else {
                    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                }
                break;
            }
        }
        return *this;
    }

    void Clear() {
        if (asking > 0) {
            for (Predicate& p : entries) {
                p = Predicate{};
            }
        } else {
            entries.clear();
        }
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const Predicate& p : entries) {
            n += p ? 1 : 0;
        }
        return n;
    }
    bool Empty() const { return Count() == 0; }

    // Asks the entries in order and stops at the first that answers true. False when none does, or the list
    // is empty. An exception from an entry goes to the caller.
    bool AnyTrue() {
        const std::size_t n = entries.size();
        ++asking;
        struct Done {
            PredicateList& list;
            ~Done() {
                if (--list.asking == 0) {
                    std::erase_if(list.entries, [](const Predicate& p) { return !p; });
                }
            }
        } done{*this};
        for (std::size_t i = 0; i < n && i < entries.size(); ++i) {
            // A copy: an entry may add to the list while it answers, which can move the entries.
            Predicate p = entries[i];
            if (p && p()) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<Predicate> entries;
    int asking = 0;
};

} // namespace ringfall
