// The first-run defaults of the settings store, in two generations: the first when "LaunchTWS"
// reads false, the second when "LaunchTWS1" does, so that an older data set gains only the
// second.
#pragma once

namespace tw {
class SettingsStore;
}

// Writes the defaults a start owes the store. A default only fills a key the store does not hold:
// a value that is there (the player's, or one recovered from a damaged file) is never replaced,
// and the generation keys are set whenever their generation runs. Does not flush.
void writeFirstRunDefaults(tw::SettingsStore& store);
