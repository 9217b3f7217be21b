#include "platform/ads/AdSchedule.h"

#include <algorithm>
#include <cstddef>

namespace platform::ads {

namespace {
// A latency that is a whole number of frames lands on that frame despite the rounding of frame times.
constexpr double TOLERANCE = 1e-9;
} // namespace

void AdSchedule::After(double delay, Owner owner, std::function<void()> apply, std::function<void()> raise) {
    std::lock_guard lock(mutex);
    events.push_back({now + delay, nextOrder++, std::move(owner), std::move(apply), std::move(raise)});
}

void AdSchedule::TakeDue(double time, std::vector<Event>& due) {
    due.clear();
    {
        std::lock_guard lock(mutex);
        now = time;
        // In place and in order, so that a pump with nothing due allocates nothing.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].due <= time + TOLERANCE) {
                due.push_back(std::move(events[i]));
            } else {
                if (kept != i) {
                    events[kept] = std::move(events[i]);
                }
                ++kept;
            }
        }
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(kept), events.end());
    }
    std::sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
}

double AdSchedule::Now() const {
    std::lock_guard lock(mutex);
    return now;
}

std::size_t AdSchedule::Pending() const {
    std::lock_guard lock(mutex);
    return events.size();
}

} // namespace platform::ads
