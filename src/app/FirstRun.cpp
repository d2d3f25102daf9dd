/*
 * Seeds the switches, opening packs and starting coins, each generation behind its own flag key.
 */
#include "app/FirstRun.h"

#include "app/StoredKeys.h"
#include "engine/Settings.h"

namespace {
void fillBool(tw::SettingsStore& store, const std::string& key, bool value) {
    if (!store.has(key)) store.setBool(key, value);
}
} // namespace

void writeFirstRunDefaults(tw::SettingsStore& store) {
    if (!store.getBool(keys::LaunchTWS)) {
        store.setBool(keys::LaunchTWS, true);
        fillBool(store, keys::isSFX, true);
        fillBool(store, keys::isMUSIC, true);
        fillBool(store, keys::gTWisLvlOpen(0), true);
        fillBool(store, keys::gTWisLvlOpen(1), true);
    }
    // Tested separately, not nested, so a new store runs both blocks in one call.
    if (!store.getBool(keys::LaunchTWS1)) {
        store.setBool(keys::LaunchTWS1, true);
        fillBool(store, keys::isVIBRATE, true);
        // A stored balance of 0 still counts as held, so spent coins are not refilled.
        if (!store.has(keys::gCoin)) store.setInt(keys::gCoin, 10);
    }
}
