// A callback list an advertising or messaging SDK raises, from whichever thread it likes. Subscribing,
// unsubscribing and raising are safe from any thread; a raise calls the handlers subscribed when it began, in
// subscription order, outside the lock, so a handler may subscribe or unsubscribe without deadlock. A handler
// that was unsubscribed may still be running in a raise begun before: what it touches must outlive that (the
// game's handlers only post to the main-thread queue).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::ads {

template <typename... Args> class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler) {
        std::lock_guard lock(mutex);
        const Token token = ++lastToken;
        handlers.emplace_back(token, std::move(handler));
        return token;
    }

    void Unsubscribe(Token token) {
        std::lock_guard lock(mutex);
        std::erase_if(handlers, [token](const auto& entry) { return entry.first == token; });
    }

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

    std::size_t Count() const {
        std::lock_guard lock(mutex);
        return handlers.size();
    }

private:
    mutable std::mutex mutex;
    std::vector<std::pair<Token, Handler>> handlers;
    Token lastToken = 0;
};

} // namespace platform::ads
