#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "game/records/RecordBook.h"

namespace lr {
class Text;
}

/// On the results page: when it first shows in a race, sets the ride against the records
/// (once, however many ends of the race bring the page up again), says "NEW BEST" where one
/// fell, keeps the day's best and a best ride's ghost, and saves the ride's picture on request.
/// Main thread only.
class Resultsrecords : public lr::Behaviour {
  public:
    static lr::Ref<Resultsrecords> Obj;

    /// A record's "NEW BEST" tag beside its row of the page, by record name.
    std::vector<std::pair<std::string, lr::Ref<lr::GameObject>>> Newbesttags;
    /// The records that fell without a row of their own, and the day's best.
    lr::Ref<lr::Text> Newbestline;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    /// "save picture": the ride's best moment with its distance and records, into the user's
    /// pictures folder; a toast says where.
    void Savepicture();

    bool submitted() const { return submitted_; }
    /// The records this race set, in table order.
    const std::vector<const RecordBook::Record*>& fell() const { return fell_; }
    bool dayBest() const { return dayBest_; }
    /// The path of the last picture saved ("" when none).
    const std::string& savedPicture() const { return saved_; }
    /// Where pictures go; empty asks the desktop (tests point it elsewhere).
    static std::string Picturesfolder;

    /// The ride's numbers as the records count them.
    static Ridenumbers numbers();

    const lr::OpTable* operations() const override;

  private:
    void submit();

    bool submitted_ = false;
    bool dayBest_ = false;
    std::string race_;
    Ridenumbers numbers_;
    std::vector<const RecordBook::Record*> fell_;
    std::string saved_;
};
