#pragma once
#include <vector>

#include "engine/core/Engine.h"

namespace lr {
class Image;
class Text;
}  // namespace lr

/// The daily highway on the mode selection page: its card (today's date, today's best) and the
/// strip of the last seven days' bests, brought up to date whenever the page opens. DAILY sets
/// up a free ride on the day's road and opens the garage, as the other choices do. Main thread
/// only.
class Dailycard : public lr::Behaviour {
  public:
    /// One day of the strip.
    struct Tile {
        lr::Ref<lr::Text> day;   // "MON 13"
        lr::Ref<lr::Text> best;  // its best distance, or a dash
        lr::Ref<lr::Image> frame;
    };

    lr::Ref<lr::Text> Daynumber;  // the card's big day of the month
    lr::Ref<lr::Text> Weekday;
    lr::Ref<lr::Text> Todaybest;
    std::vector<Tile> Week;  // oldest first, today last

    void OnEnable() override;

    /// The card: the day's road, then the garage.
    void Dailybuttonclick();
    /// Writes today's figures and the strip.
    void Refresh();

    const lr::OpTable* operations() const override;
};
