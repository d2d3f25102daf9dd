// The names of every image, sound, font and particle description the game loads.
#pragma once

#include <string>
#include <vector>

// Families such as the ball images are expanded over their numbers; the list has no duplicates.
std::vector<std::string> allAssetNames();
