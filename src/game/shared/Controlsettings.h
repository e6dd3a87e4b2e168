#pragma once
#include <string>

#include "engine/input/TiltTuning.h"

/// The player's control and comfort settings. Each is a stored key of its own, named with the
/// game's "lr." prefix so it can never meet a key of the game's core, read with its default
/// when it is missing or malformed (another type, not a number, out of range), and written
/// only when the player changes it. Main thread only.
class Controlsettings {
  public:
    // Stored keys.
    static constexpr const char* TiltNeutralKey = "lr.tilt.neutral";          // float, degrees
    static constexpr const char* TiltSensitivityKey = "lr.tilt.sensitivity";  // float, a factor
    static constexpr const char* TiltDeadzoneKey = "lr.tilt.deadzone";        // float, degrees
    static constexpr const char* TiltInvertKey = "lr.tilt.invert";            // "true"/"false"
    static constexpr const char* TiltCalibratedKey = "lr.tilt.calibrated";    // "true"/"false"
    static constexpr const char* ReduceMotionKey = "lr.access.reducemotion";
    static constexpr const char* SafeColoursKey = "lr.access.safecolours";
    static constexpr const char* TextScaleKey = "lr.access.textscale";  // float: 1, 1.25 or 1.5
    static constexpr const char* HighContrastKey = "lr.access.highcontrast";
    static constexpr const char* AutoAccelerateKey = "lr.access.autoaccelerate";
    static constexpr const char* SoundCuesKey = "lr.access.soundcues";

    // Tilt. The settings page offers these steps; the store takes any value in range.
    static constexpr float SensitivityStep = 0.25f;
    static constexpr float DeadzoneStep = 1.0f;
    static constexpr float MaxDeadzone = 8.0f;  // the page's widest; TiltTuning takes more
    static lr::TiltTuning Tilttuning();
    /// Stores the tuning and puts it in force.
    static void SetTilttuning(const lr::TiltTuning& tuning);
    /// Takes the lean of the device now (before any tuning) as the one it is ridden straight
    /// with, stores it and puts it in force.
    static void Calibrate();
    /// The player has calibrated at least once.
    static bool Tiltcalibrated();

    // Accessibility.
    static bool Reducemotion();
    static bool Safecolours();
    static float Textscale();
    static bool Highcontrast();
    static bool Autoaccelerate();
    static bool Soundcues();
    static void SetFlag(const char* key, bool on);
    /// The next of the text scales (100%, 125%, 150%, then 100% again), stored and in force.
    static void NextTextscale();

    /// Puts every setting that works through the engine in force: the tilt tuning, the text
    /// scale, the player's own keys. Scenes call it as they are built, so a race started
    /// straight away has them too.
    static void Apply();

    static constexpr float TextScales[] = {1.0f, 1.25f, 1.5f};
};
