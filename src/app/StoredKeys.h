// Every key of the settings store, in one place. Families carry integers formatted with "%d".
#pragma once

#include <string>

namespace keys {

inline constexpr const char* LaunchTWS = "LaunchTWS";             // generation-1 defaults written
inline constexpr const char* LaunchTWS1 = "LaunchTWS1";           // generation-2 defaults written
inline constexpr const char* isSFX = "isSFX";                     // sound effects switch
inline constexpr const char* isMUSIC = "isMUSIC";                 // music switch
inline constexpr const char* isVIBRATE = "isVIBRATE";             // vibration switch
inline constexpr const char* gCoin = "gCoin";                     // coin balance
inline constexpr const char* globleBall = "globleBall";           // chosen ball style
inline constexpr const char* globleSkin = "globleSkin";           // chosen background skin
inline constexpr const char* globleUndo = "globleUndo";           // undo moves left
inline constexpr const char* isBallSortDemo = "isBallSortDemo";   // tutorial completed
inline constexpr const char* BallSortLvl10 = "BallSortLvl10";     // an extra tube is owed
inline constexpr const char* FirstTimeRateUs = "FirstTimeRateUs"; // the player has rated
inline constexpr const char* isThemeChange = "isThemeChange";     // a theme was chosen in the shop

// "gTWisLvlOpen_%d": pack 0..4 unlocked.
std::string gTWisLvlOpen(int pack);
// "gTWCrntLvl_%d": levels solved in pack 0..4, also the index of its next level.
std::string gTWCrntLvl(int pack);
// "gTheme_%d_%d": theme item 1..8 of page 0 (balls) or 1 (skins) owned.
std::string gTheme(int page, int item);

// Whether the game itself stores `key`: one of the keys above, a pack's level or unlock key, or
// a theme key.
bool isStoredKey(const std::string& key);

} // namespace keys
