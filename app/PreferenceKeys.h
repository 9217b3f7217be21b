// Every key the game keeps in the preference store, named once, with what it means. All hold integers unless
// said otherwise.
//
// Glossary of the game's own names: a "platform" is a ring of the tower; "diamonds" are the coins the player
// sees; the "shop" is the coin panel with its watch-a-video offer; a "5x" or "fivex" video is the coin
// multiplier offered after a level ("fail": after a lost one); "mm" is the shop's 500-coin video.
#pragma once

namespace ringfall::keys {

// Progress.
inline constexpr const char* LAST_LEVEL = "lastLevel";       // index of the level to play next
inline constexpr const char* PLAYER_SCORE = "playerScore";   // the score carried into the next level
inline constexpr const char* BEST_SCORE = "playerBestScore"; // the best score reached
inline constexpr const char* ITS_FOR_SHOP = "itsforshop";    // the level index of the last level started

// The coin balance: changed only by read-add-write (see app/Coins.h).
inline constexpr const char* COINS = "diamonds";
// The sum of the daily-reward calendar's claimed amounts; nothing reads it.
inline constexpr const char* DAILY_REWARD_TOTAL = "MY_REWARD_KEY";
// The daily-reward calendar: the local date of the last claim (days since 1970-01-01; absent until the first
// claim) and the calendar day it granted (1 to 7).
inline constexpr const char* DAILY_REWARD_LAST_DATE = "dailyRewardLastDate";
inline constexpr const char* DAILY_REWARD_LAST_DAY = "dailyRewardLastDay";

// The player's settings are kept as text under "settings_" + their name (see app/GameSettingsPrefs.h):
// settings_music and settings_sound (volumes, "0" when switched off), settings_no_ads, and
// settings_vibration ("True" or "False").

// The shell.
inline constexpr const char* CONSENT_APPROVED = "isconsentapproved"; // 1 once the consent panel is accepted
// 1 at every start: the first shop check opens the shop; 10 once a win or a skipped revive has come first.
inline constexpr const char* SHOP_NOW = "ishopenow";
inline constexpr int SHOP_NOW_PENDING = 1;
inline constexpr int SHOP_NOW_DONE = 10;
inline constexpr const char* FIRST_TIME = "firsttime"; // 1 once the shop panel has been shown

// Advertising.
inline constexpr const char* ADS_INITIALISED =
    "adsini"; // 1 after the ad networks' set-up since the last pause
// 1 after that set-up: the shop views' one interstitial is still to come; 2 once it has been asked for.
inline constexpr const char* NEW_CROSS_ADS = "newcrossads";
// Which rewarded flow was started last (one of them 1); written, never read.
inline constexpr const char* MARKER_SHOP_VIDEO = "ismmvideo";
inline constexpr const char* MARKER_WIN_VIDEO = "isfivexvideo";
inline constexpr const char* MARKER_REVIVE_VIDEO = "isrevivevideo";
inline constexpr const char* MARKER_FAIL_VIDEO = "isfivexvideofail";

// 1: the shake and the flash of a breaking ball are toned down, for players whom motion troubles. Absent
// means 0; the web page also follows the browser's reduced-motion wish without storing it.
inline constexpr const char* REDUCED_MOTION = "reducedmotion";

} // namespace ringfall::keys
