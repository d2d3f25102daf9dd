// The colours of a finished stand ("stand_tints.json", drawn up by the art pipeline from its
// palette): its cap in the balls' own colour, its burst in that colour made to stand out from
// the skin's background.
#pragma once

#include "engine/Geometry.h"

// Ball colour 0 to 12, skin 0 to 8; white for anything the file does not give (a missing or
// damaged file, a skin or colour out of range).
tw::Color3B capTint(int colour);
tw::Color3B burstTint(int skin, int colour);
