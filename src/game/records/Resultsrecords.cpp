/*
 * Sets a finished ride against the records once, then keeps the outcome for the page's labels and
 * the saved picture. The first enable gathers the ride's numbers from the race's shared state,
 * submits them to RecordBook and stores which records fell. A daily race is also filed under its
 * date, and a ride that earns it leaves its poses as a ghost. Savepicture reads the same stored
 * numbers, submitting first if no enable has done so, so its caption agrees with what was
 * recorded.
 */
#include "game/records/Resultsrecords.h"

#include <cmath>
#include <cstdlib>

#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/race/Gamecontrol.h"
#include "game/race/Nearmisses.h"
#include "game/race/UIcontrol.h"
#include "game/records/Dailyhighway.h"
#include "game/records/Ghoststore.h"
#include "game/records/Ridelog.h"
#include "game/records/Ridepicture.h"

lr::Ref<Resultsrecords> Resultsrecords::Obj;
std::string Resultsrecords::Picturesfolder;

namespace {

// A path as a player reads it: the home folder as "~".
std::string shown(const std::string& path) {
    const char* home = std::getenv("HOME");
    const std::string h = home ? home : "";
    // The slash is part of the match: with a home of /home/u, /home/u/a.png becomes ~/a.png but
    // /home/u2/a.png stays whole.
    if (!h.empty() && path.rfind(h + "/", 0) == 0) return "~" + path.substr(h.size());
    return path;
}

}  // namespace

Ridenumbers Resultsrecords::numbers() {
    Ridenumbers n;
    // Rounded up, so 1200.2 units count as 1201.
    n.Distance = static_cast<int32_t>(std::ceil(Gamecontrol::Travelleddistance));
    n.Coins = Gamecontrol::Collectedcoins;
    if (const UIcontrol* hud = UIcontrol::Obj.get()) n.Overtakes = hud->Overtakenvehiclecount;
    if (const Ridelog* log = Ridelog::Obj.get()) n.Cleanride = log->cleanRide();
    n.Combo = Nearmisses::Bestcombo;
    return n;
}

void Resultsrecords::Awake() {
    Obj = this;
}

void Resultsrecords::OnDestroy() {
    // A newer instance may already have taken Obj, and then it must keep it.
    if (Obj.get() == this) Obj.reset();
}

void Resultsrecords::OnEnable() {
    if (!submitted_) submit();
}

void Resultsrecords::submit() {
    submitted_ = true;
    race_ = RecordBook::currentRace();
    numbers_ = numbers();
    fell_ = RecordBook::submit(race_, numbers_);

    const Ridelog* log = Ridelog::Obj.get();
    std::string ghost;
    if (race_ == "daily") {
        const std::string date = Dailyhighway::roadDate();
        // The date is read once and names both the result and the ghost, so the two stay together.
        dayBest_ = Dailyhighway::submit(date, numbers_.Distance);
        if (dayBest_) ghost = Ghoststore::dailyName(date);
        Ghoststore::forgetDaysBefore(Dailyhighway::today(), date);
    } else if (race_.rfind("free.", 0) == 0) {
        // Here a fallen distance record is what earns a ghost; a coin record alone leaves the
        // stored one untouched.
        for (const RecordBook::Record* r : fell_)
            if (r == RecordBook::find("distance")) ghost = Ghoststore::freeName(race_);
    }
    if (!ghost.empty() && log && !log->track().empty()) {
        Posetrack best = log->track();
        // The ghost carries the same rounded distance as the record.
        best.distance = numbers_.Distance;
        Ghoststore::save(ghost, best);
    }

    std::string line;
    for (const RecordBook::Record* r : fell_) {
        bool tagged = false;
        for (auto& [name, tag] : Newbesttags)
            if (name == r->name && tag) {
                tag->SetActive(true);
                tagged = true;
            }
        // Records without a tag share one line: titles A and B with 40 and 6 read "NEW BEST A 40 ·
        // B 6".
        if (!tagged)
            line += (line.empty() ? "NEW BEST " : " \u00b7 ") + std::string(r->title) + " " +
                    std::to_string(numbers_.*r->value);
    }
    if (dayBest_) line += line.empty() ? "BEST OF THE DAY" : " \u00b7 BEST OF THE DAY";
    if (lr::Text* t = Newbestline.get()) {
        t->text = line;
        t->gameObject().SetActive(!line.empty());
    }
}

void Resultsrecords::Savepicture() {
    if (!submitted_) submit();
    Ridepicture::Caption caption;
    caption.title = RecordBook::raceTitle(race_);
    if (race_ == "daily") caption.title += "  \u00b7  " + Dailyhighway::roadDate();
    caption.distance = std::to_string(numbers_.Distance);
    for (const RecordBook::Record* r : fell_)
        caption.lines.push_back("NEW BEST " + std::string(r->title) + "  " +
                                std::to_string(numbers_.*r->value));
    if (dayBest_) caption.lines.emplace_back("BEST OF THE DAY");
    if (caption.lines.empty()) {
        const RecordBook::Record* distance = RecordBook::find("distance");
        // With nothing fallen, the corner shows the standing best distance for this kind of race.
        caption.lines.push_back("BEST " + std::to_string(RecordBook::best(race_, *distance)));
    }
    const Bestmoment* moment = Bestmoment::Obj.get();
    const Picture picture = Ridepicture::compose(moment ? moment->picture() : Picture{}, caption);
    std::string why;
    const std::string folder = Picturesfolder.empty() ? lr::Application::picturesDirectory() : Picturesfolder;
    saved_ = Ridepicture::save(picture, folder, why);
    if (saved_.empty()) {
        lr::Log::error("picture: not saved: " + why);
        lr::Application::showToast("Picture not saved: " + why);
        return;
    }
    lr::Log::info("picture: saved to " + saved_);
    lr::Application::showToast("Picture saved to " + shown(saved_));
}

const lr::OpTable* Resultsrecords::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Resultsrecords>({
        {"Savepicture", &Resultsrecords::Savepicture},
    });
    return &table;
}
