#pragma once

namespace lr {
class Resources;
}

/// Registers the two gates the race HUD places down the road:
/// "Checkpoint", the goal of a checkpoint challenge (a green gate whose trigger zone is
/// tagged "Checkpoint"), and "MultiplayerCheckpoint", the finish of a race against the rival
/// (a chequered gate whose trigger zone is tagged "Multiplayercheckpoint"). Both stand across
/// the whole road at the origin; the HUD moves them ahead along z.
void registerCheckpoints(lr::Resources& resources);

/// The trigger zone of either gate, in the gate's frame (world units): across the road and
/// its verges, high enough for a jump, and deep enough along z that a bike at full boost
/// cannot step over it between two physics steps.
namespace CheckpointZone {
inline constexpr float kWidth = 16.0f;
inline constexpr float kHeight = 8.0f;
inline constexpr float kDepth = 12.0f;
}  // namespace CheckpointZone
