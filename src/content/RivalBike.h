#pragma once

namespace lr {
class GameObject;
}
class Gamecontrol;

/// Readies a bike resource for the computer rider: its AIcontrol gets the same flame, engine
/// loop, body, front and headlight as the player's controller, and two probe origins at the
/// front, "RaycastForward" on the bike's centre line and "RaycastLeft" one lane to the left,
/// both looking ahead. Call once the bike and its Gamecontrol are built.
void equipRival(lr::GameObject& bike, const Gamecontrol& player);
