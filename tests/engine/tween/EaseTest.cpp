/*
 * Checks the easing curves at both ends of their range, and the parsers that turn names into ease
 * and loop values. The curve test walks the enum as integers; the name test compares optionals, so
 * an expected nullopt demands that parsing fails.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace lr;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The walk needs the enumerators to run without gaps from 0 up to Punch. A kind added after
    // Punch would go untested until this bound moves.
    for (int i = 0; i <= static_cast<int>(Ease::Punch); ++i) {
        Ease e = static_cast<Ease>(i);
        float end = e == Ease::Punch ? 0.0f : 1.0f;  // a punch kicks and comes back to rest
        EXPECT_NEAR(easeValue(e, 0.0f), 0.0f, 1e-5f) << easeName(e);
        EXPECT_NEAR(easeValue(e, 1.0f), end, 1e-5f) << easeName(e);
        // Round trip: the printed name has to parse back to the same kind.
        EXPECT_EQ(parseEase(easeName(e)), e) << easeName(e);
    }
    EXPECT_EQ(static_cast<int>(Ease::EaseInQuad), 0) << "the first kind is the default of ease fields";
}

TEST(Ease, NamesIgnoreLetterCase) {
    struct Row {
        const char* name;
        std::optional<Ease> want;
    } rows[] = {
        {"easeOutBack", Ease::EaseOutBack},
        {"easeoutback", Ease::EaseOutBack},
        {"EASEOUTBACK", Ease::EaseOutBack},
        {"outBack", Ease::EaseOutBack},  // without the prefix
        {"linear", Ease::Linear},
        {"Spring", Ease::Spring},
        {"easeInOutSine", Ease::EaseInOutSine},
        {"wobbly", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(parseEase(r.name), r.want) << r.name;

    struct LoopRow {
        const char* name;
        std::optional<LoopType> want;
    } loops[] = {
        {"pingPong", LoopType::PingPong}, {"pingpong", LoopType::PingPong}, {"LOOP", LoopType::Loop},
        {"none", LoopType::None},         {"forever", std::nullopt},
    };
    for (const LoopRow& r : loops) EXPECT_EQ(parseLoopType(r.name), r.want) << r.name;
}
