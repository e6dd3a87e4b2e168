#pragma once

namespace lr {
class GameObject;
}

/// The two opening moves every engagement pop-up shares.
struct PageMotion {
    /// Puts the panel at its resting local position (0, 0, 0) and springs it in from 1000
    /// units above, over 0.4 s.
    static void SlideIn(lr::GameObject* panel);
    /// Stops the button's tweens, sets scale 1 and springs it in from scale 0 on x and y over
    /// `time` seconds after a 2.5 s delay, so the player cannot close at once.
    static void LateCloseButton(lr::GameObject* button, float time);
};
