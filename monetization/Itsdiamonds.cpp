/*
 * Pays coins at once or starts a rewarded video that pays later. OnEnable and the two direct
 * claims add coins with the panel's own text, while the two video buttons go through the ads
 * orchestrator and then record the flow.
 */
#include "monetization/Itsdiamonds.h"

#include "app/Coins.h"
#include "monetization/InitializeAdsScript.h"
#include "monetization/RewardMarkers.h"

namespace ringfall {
namespace {
constexpr int WIN_MULTIPLIER_COINS = 300;
constexpr int FAIL_MULTIPLIER_COINS = 100;
} // namespace

// Clears the shared pointer only while it still names this panel, so a newer panel that replaced
// it stays reachable.
Itsdiamonds::~Itsdiamonds() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Itsdiamonds::OnCreate() {
    instance = this;
}

// Every showing grants again: the panel is the reward.
void Itsdiamonds::OnEnable() {
    coins::Add(coinstogave, totaldiamonds);
}

void Itsdiamonds::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Itsdiamonds::onclaim5x() {
    coins::Add(WIN_MULTIPLIER_COINS, totaldiamonds);
}

void Itsdiamonds::onclaim5xfail() {
    coins::Add(FAIL_MULTIPLIER_COINS, totaldiamonds);
}

void Itsdiamonds::isvidclam() {
    if (InitializeAdsScript::instance != nullptr) {
        InitializeAdsScript::instance->onclaimfivex();
    }
    // Written even when there is no orchestrator and so no video was asked for.
    MarkRewardedFlow(RewardedFlow::WinMultiplier);
}

void Itsdiamonds::isvidclamfail() {
    if (InitializeAdsScript::instance != nullptr) {
        InitializeAdsScript::instance->onclaimfivexfail();
    }
    MarkRewardedFlow(RewardedFlow::FailMultiplier);
}

} // namespace ringfall
