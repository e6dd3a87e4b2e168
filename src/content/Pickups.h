#pragma once

namespace lr {
class Resources;
}

/// Registers the collectables the spawner and the coin pool create:
/// "Coinset" (a row of eight spinning coins along the road, each a trigger tagged "Coin"),
/// "Coinobj" (a loose coin tagged "Dummycoin" that flies to the bike under the magnet) and
/// "Booster" (one pickup carrying both the booster and the magnet look).
void registerPickups(lr::Resources& resources);

/// Coins in one "Coinset" row, and the gap between them in world units along +z.
constexpr int kCoinsPerSet = 8;
constexpr float kCoinSpacing = 3.0f;
