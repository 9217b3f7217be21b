/*
 * On enabling, passes a skipped offer on to onfailnothanks, and does nothing while either
 * singleton is absent.
 */
#include "monetization/Checkforskipped.h"

#include "monetization/InitializeAdsScript.h"
#include "ui/UIController.h"

namespace ringfall {

void Checkforskipped::OnEnable() {
    if (UIController::instance != nullptr && UIController::instance->skipped &&
        InitializeAdsScript::instance != nullptr) {
        InitializeAdsScript::instance->onfailnothanks();
    }
}

} // namespace ringfall
