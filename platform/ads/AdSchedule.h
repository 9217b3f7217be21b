// The events the simulated networks have promised, each due at a time on the networks' own clock, which the
// pump moves on. An event has a part that changes the network's state (run on the main thread) and a part
// that raises its callbacks (run on the callback thread); an event whose owner is gone is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::ads {

class AdSchedule {
public:
    // An owner holds the shared pointer for as long as its events may run.
    using Owner = std::weak_ptr<const void>;

    struct Event {
        double due = 0;
        std::uint64_t order = 0; // the order events were added in: ties of `due` go by it
        Owner owner;
        std::function<void()> apply; // may be empty
        std::function<void()> raise; // may be empty

        bool OwnerAlive() const { return !owner.expired(); }
    };

    // Safe from any thread. Due `delay` seconds after the clock's present time (the time of the last pump).
    void After(double delay, Owner owner, std::function<void()> apply, std::function<void()> raise);

    // The pump: makes `now` the present time and moves every event due by then into `due` (emptied first),
    // earliest first.
    void TakeDue(double now, std::vector<Event>& due);

    double Now() const;
    std::size_t Pending() const;

private:
    mutable std::mutex mutex;
    std::vector<Event> events;
    double now = 0;
    std::uint64_t nextOrder = 0;
};

} // namespace platform::ads
