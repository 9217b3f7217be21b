#include "platform/ads/AdFillDecider.h"

namespace platform::ads {

AdFillDecider::AdFillDecider(AdFills fill, double ratio, std::uint64_t seed)
    : fill(fill), ratio(ratio), generator(seed) {}

bool AdFillDecider::Next(AdNetwork network) {
    const bool filled = source ? source() : Draw(fill.Of(network));
    if (observer) {
        observer(filled);
    }
    return filled;
}

bool AdFillDecider::Draw(AdFill fill) {
    switch (fill) {
    case AdFill::Always:
        return true;
    case AdFill::Never:
        return false;
    case AdFill::Random:
        break;
    }
    // The top 53 bits as a fraction in [0, 1): the same on every standard library, unlike the distributions.
    const double draw = static_cast<double>(generator() >> 11) * 0x1.0p-53;
    return draw < ratio;
}

} // namespace platform::ads
