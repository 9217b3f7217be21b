// The current ad presenter: the current services' (the running engine's).
#include "platform/ads/AdPresenter.h"

#include "platform/Services.h"

namespace platform::ads {

void AdPresenter::SetCurrent(AdPresenter* presenter) {
    Services::ForSetting("AdPresenter::SetCurrent").adPresenter = presenter;
}

AdPresenter* AdPresenter::Current() {
    const Services* services = Services::Current();
    return services != nullptr ? services->adPresenter : nullptr;
}

} // namespace platform::ads
