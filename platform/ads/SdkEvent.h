// A callback list an advertising or messaging SDK raises, from whichever thread it likes. Subscribing,
// unsubscribing and raising are safe from any thread; a raise calls the handlers subscribed when it began, in
// subscription order, outside the lock, so a handler may subscribe or unsubscribe without deadlock. A handler
// that was unsubscribed may still be running in a raise begun before: what it touches must outlive that (the
// game's handlers only post to the main-thread queue).
//
// The list itself may outlive the event: a network keeps it (`Keep`) to report on an ad the game has already
// released, as a real SDK reports the opening and the closing of an ad whose object the app let go of.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::ads {

template <typename... Args> class SdkEvent {
    struct List;

public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    // Raises the handlers of an event, also once the event is gone. An empty one raises nothing.
    class Kept {
    public:
        Kept() = default;
        void Raise(Args... args) const {
            if (list != nullptr) {
                list->Raise(args...);
            }
        }

    private:
        friend class SdkEvent;
        explicit Kept(std::shared_ptr<const List> l) : list(std::move(l)) {}
        std::shared_ptr<const List> list;
    };

    SdkEvent() = default;
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    Token Subscribe(Handler handler) {
        std::lock_guard lock(list->mutex);
        const Token token = ++list->lastToken;
        list->handlers.emplace_back(token, std::move(handler));
        return token;
    }

    void Unsubscribe(Token token) {
        std::lock_guard lock(list->mutex);
        std::erase_if(list->handlers, [token](const auto& entry) { return entry.first == token; });
    }

    void Raise(Args... args) const { list->Raise(args...); }

    Kept Keep() const { return Kept(list); }

    std::size_t Count() const {
        std::lock_guard lock(list->mutex);
        return list->handlers.size();
    }

private:
    struct List {
        void Raise(Args... args) const {
            std::vector<std::pair<Token, Handler>> snapshot;
            {
                std::lock_guard lock(mutex);
                snapshot = handlers;
            }
            for (const auto& entry : snapshot) {
                entry.second(args...);
            }
        }

        mutable std::mutex mutex;
        std::vector<std::pair<Token, Handler>> handlers;
        Token lastToken = 0;
    };

    std::shared_ptr<List> list = std::make_shared<List>();
};

} // namespace platform::ads
