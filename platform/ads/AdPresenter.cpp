// The process-wide current ad presenter.
#include "platform/ads/AdPresenter.h"

namespace platform::ads {

namespace {
AdPresenter* currentPresenter = nullptr;
} // namespace

void AdPresenter::SetCurrent(AdPresenter* presenter) {
    currentPresenter = presenter;
}

AdPresenter* AdPresenter::Current() {
    return currentPresenter;
}

} // namespace platform::ads
