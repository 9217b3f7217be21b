/*
 * Turns the text forms of fills and rewards into values and back, and checks a whole settings
 * object for range. Bad input ends in std::invalid_argument, so a caller never gets a half-parsed
 * value. Parsing and formatting of fills share one table of names, FillName, which keeps both
 * directions in step.
 */
#include "platform/ads/SimulatedAdSettings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace platform::ads {

namespace {

const char* FillName(AdFill fill) {
    switch (fill) {
    case AdFill::Always:
        return "always";
    case AdFill::Never:
        return "never";
    case AdFill::Random:
        break;
    }
    return "random";
}

// Matches exactly, case included, and leaves `fill` untouched when it returns false.
bool ParseFill(std::string_view text, AdFill& fill) {
    for (AdFill f : {AdFill::Always, AdFill::Never, AdFill::Random}) {
        if (text == FillName(f)) {
            fill = f;
            return true;
        }
    }
    return false;
}

} // namespace

AdFills ParseAdFills(std::string_view text) {
    AdFill both{};
    if (ParseFill(text, both)) {
        return AdFills(both);
    }
    // Text without an equals sign cannot be a list, so the message here shows both accepted forms;
    // empty text ends here too.
    if (text.find('=') == std::string_view::npos) {
        throw std::invalid_argument("'" + std::string(text) +
                                    "' must be always, never, random or primary=FILL,video=FILL");
    }
    // Both fills start as Always, which a network left unnamed keeps: "video=never" gives primary
    // always and video never.
    AdFills fills;
    bool primaryNamed = false;
    bool videoNamed = false;
    std::size_t start = 0;
    // One round per comma-separated part. A trailing comma, as in "primary=never,", leaves a last
    // empty part, whose empty name is refused as no network.
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view part =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t equals = part.find('=');
        // Without an equals sign the name is the whole part: "video=never,primary" passes the name
        // check and fails at the missing fill.
        const std::string_view name = part.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
        bool* named = name == "primary" ? &primaryNamed : name == "video" ? &videoNamed : nullptr;
        if (named == nullptr) {
            throw std::invalid_argument("'" + std::string(name) + "' is not a network (primary or video)");
        }
        if (*named) {
            throw std::invalid_argument("network '" + std::string(name) + "' is named twice");
        }
        *named = true;
        AdFill fill{};
        if (equals == std::string_view::npos || !ParseFill(value, fill)) {
            throw std::invalid_argument("'" + std::string(part) +
                                        "': the fill must be always, never or random");
        }
        (name == "primary" ? fills.primary : fills.video) = fill;
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return fills;
}

std::string FormatAdFills(const AdFills& fills) {
    // Equal fills collapse to one word, so "primary=never,video=never" is written back as "never".
    if (fills.primary == fills.video) {
        return FillName(fills.primary);
    }
    return std::string("primary=") + FillName(fills.primary) + ",video=" + FillName(fills.video);
}

Reward ParseAdReward(std::string_view text) {
    // The last colon splits, so a type may hold colons itself: "a:b:5" is type "a:b" with amount
    // 5.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        throw std::invalid_argument("'" + std::string(text) + "' is not TYPE:AMOUNT");
    }
    const std::string_view type = text.substr(0, colon);
    const std::string_view amount = text.substr(colon + 1);
    if (type.empty() || type.size() > MAX_REWARD_TYPE) {
        throw std::invalid_argument("'" + std::string(text) + "': the type must be 1 to " +
                                    std::to_string(MAX_REWARD_TYPE) + " characters");
    }
    for (char c : type) {
        // Printable ASCII without the space: the type is one word of a recording's line.
        if (c <= ' ' || c > '~') {
            throw std::invalid_argument("'" + std::string(text) +
                                        "': the type must be printable characters without spaces");
        }
    }
    Reward reward{std::string(type), 0};
    auto [end, ec] = std::from_chars(amount.data(), amount.data() + amount.size(), reward.amount);
    // Parsing stops at the first character that does not fit, so `end` must reach the end of the
    // text: "5x" is refused. "inf" and "nan" do parse, hence the finiteness check.
    if (ec != std::errc() || end != amount.data() + amount.size() || !std::isfinite(reward.amount) ||
        !(reward.amount >= 0)) {
        throw std::invalid_argument("'" + std::string(text) +
                                    "': the amount must be a finite number of zero or more");
    }
    return reward;
}

std::string FormatAdReward(const Reward& reward) {
    char amount[40];
    // Seventeen significant digits restore any double exactly: 0.1 becomes 0.10000000000000001.
    // The longest result, with sign and exponent, fits well within the 40 characters.
    std::snprintf(amount, sizeof amount, "%.17g", reward.amount);
    return reward.type + ":" + amount;
}

void Validate(const SimulatedAdSettings& settings) {
    auto require = [](bool ok, const char* what) {
        if (!ok) {
            throw std::invalid_argument(what);
        }
    };
    // NaN fails both comparisons, so the closed range needs no finiteness check; the durations
    // below have no upper bound and need one to refuse infinity.
    require(settings.fillRatio >= 0 && settings.fillRatio <= 1, "the fill ratio must be from 0 to 1");
    require(std::isfinite(settings.loadLatency) && settings.loadLatency >= 0,
            "the load latency must be zero or more seconds");
    require(std::isfinite(settings.interstitialSeconds) && settings.interstitialSeconds > 0,
            "an interstitial must last more than zero seconds");
    require(std::isfinite(settings.rewardedVideoSeconds) && settings.rewardedVideoSeconds > 0,
            "a rewarded video must last more than zero seconds");
}

} // namespace platform::ads
