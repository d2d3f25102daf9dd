// Values a build may set differently from the defaults here, each overridable on the compiler's
// command line (for example -DTINTWELL_MORE_GAMES_URL=\"https://...\" or the CMake cache entry of
// the same name).
#pragma once

#ifndef TINTWELL_MORE_GAMES_URL
#define TINTWELL_MORE_GAMES_URL "https://play.google.com/store/apps/developer?id=Tintwell+Games"
#endif

// The maker's developer page on the Google Play store, opened by the menu's more-games button.
inline constexpr const char* kMoreGamesUrl = TINTWELL_MORE_GAMES_URL;

#ifndef TINTWELL_RATE_US_URL
#define TINTWELL_RATE_US_URL "https://play.google.com/store/apps/details?id=org.tintwell.game"
#endif

// The game's own product page on the Google Play store, opened by the rate-us popup.
inline constexpr const char* kRateUsUrl = TINTWELL_RATE_US_URL;
