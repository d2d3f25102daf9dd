/*
 * Builds the list anew on each call from the header-only name tables.
 */
#include "app/AssetList.h"

#include "app/AssetNames.h"

std::vector<std::string> allAssetNames() {
    return assetnames::all();
}
