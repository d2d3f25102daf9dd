// Pack progress as the screens use it. The stored count can be anything a hand-edited or damaged
// settings file holds, so it is limited to what the pack can have before anyone indexes with it.
#pragma once

// Levels in the pack (maxLvlBallSort), or 0 for a pack number outside 0..4.
int packLevels(int pack);

// "gTWCrntLvl_%d" of the pack, limited to 0..packLevels(pack): levels solved, which is also the
// index of the pack's next level (equal to the size when the pack is complete).
int storedProgress(int pack);

// Whether the pack is open: packs 0 and 1 always are, whatever the store holds (a damaged or
// hand-edited file that lost or cleared their keys must not lock them, as nothing would unlock
// them again); the others as "gTWisLvlOpen_%d" says.
bool packUnlocked(int pack);
