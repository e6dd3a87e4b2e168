/*
 * Turns the JSON list of challenges into mission records and hands them to the race HUD, together
 * with the animation of its goal panel. Parsing goes row by row: the kind is read first, since it
 * decides which field of the record takes the row's single target, and the first bad field ends
 * the parse with an error. A generated table of distance challenges can take the place of the
 * file's. The set-up function at the end copies the missions into the HUD and adds the animation
 * components to its panel.
 */
#include "content/Challenges.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/DataFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonTable.h"
#include "game/menu/AnimationEnd.h"

namespace {

using nlohmann::json;
using Kind = UIcontrol::Missiondata::Missiontype;

// The kinds a row may name. A kind absent from this list is rejected by the parser even if
// kindName() knows it; the switches below and the error text in kind() have to agree with it too.
constexpr Kind kKinds[] = {Kind::Coins, Kind::Distance, Kind::Overtake, Kind::Checkpoint, Kind::Stunts};

// Seconds get their own wording: "expected seconds from 10 to 3600" says what the number is.
bool seconds(lr::JsonTable& r, const json& obj, const std::string& path, const char* key, float lo, float hi,
             float& out) {
    const json* v = r.member(obj, path, key);
    if (!v) return false;
    // Anything but a number becomes NAN, so the one test below turns away wrong types as well as
    // values out of range. A time written as the string "60" fails this way, and the message shows
    // it with its quotes.
    const double d = v->is_number() ? v->get<double>() : NAN;
    if (!std::isfinite(d) || d < lo || d > hi) {
        std::ostringstream s;
        s << "expected seconds from " << lo << " to " << hi << ", found " << v->dump();
        return r.fail(lr::JsonTable::field(path, key), s.str());
    }
    out = static_cast<float>(d);
    return true;
}

// Compares the text with kindName() for each kind, so reading and naming share one spelling. `out`
// is written only on a match; a value that isn't a string ends in the same error as an unknown
// name.
bool kind(lr::JsonTable& r, const json& obj, const std::string& path, Kind& out) {
    const json* v = r.member(obj, path, "kind");
    if (!v) return false;
    if (v->is_string())
        for (Kind k : kKinds)
            if (v->get<std::string>() == ChallengeTable::kindName(k)) {
                out = k;
                return true;
            }
    return r.fail(path + ".kind",
                  "expected one of coins, distance, overtake, checkpoint, stunts, found " + v->dump());
}

// Stores the target in the one field that belongs to the mission's kind, so Currentmissintype must
// be set before the call. target() reads the same field back.
void setTarget(UIcontrol::Missiondata& m, int target) {
    switch (m.Currentmissintype) {
        case Kind::Coins:
            m.Cointargetvalue = target;
            break;
        case Kind::Distance:
            m.Distancevalue = target;
            break;
        case Kind::Overtake:
            m.Overtakevalue = target;
            break;
        case Kind::Checkpoint:
            m.Checkpointdistance = target;
            break;
        case Kind::Stunts:
            m.Noofstunts = target;
            break;
    }
}

}  // namespace

const char* ChallengeTable::kindName(Kind kind) {
    switch (kind) {
        case Kind::Coins:
            return "coins";
        case Kind::Distance:
            return "distance";
        case Kind::Overtake:
            return "overtake";
        case Kind::Checkpoint:
            return "checkpoint";
        case Kind::Stunts:
            return "stunts";
    }
    return "?";
}

int ChallengeTable::target(const UIcontrol::Missiondata& m) {
    switch (m.Currentmissintype) {
        case Kind::Coins:
            return m.Cointargetvalue;
        case Kind::Distance:
            return m.Distancevalue;
        case Kind::Overtake:
            return m.Overtakevalue;
        case Kind::Checkpoint:
            return m.Checkpointdistance;
        case Kind::Stunts:
            return m.Noofstunts;
    }
    return 0;
}

bool ChallengeTable::parse(const std::string& text, const std::string& fileName, ChallengeTable& out,
                           std::string& error) {
    lr::JsonTable r{fileName, error};
    json doc;
    if (!r.parse(text, doc)) return false;
    if (!doc.is_object()) return r.fail("(top)", "expected an object with a \"challenges\" list");
    const json* it = nullptr;
    if (!r.list(doc, "", "challenges", it)) return false;
    if (it->size() != static_cast<size_t>(kCount))
        return r.fail("challenges", "expected " + std::to_string(kCount) + " challenges, found " +
                                        std::to_string(it->size()));

    // Rows gather in a local table that is moved to `out` only after the last one passes, so a
    // failure halfway leaves the caller's table as it was.
    ChallengeTable table;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& c = (*it)[i];
        const std::string path = "challenges[" + std::to_string(i) + "]";
        if (!c.is_object()) return r.fail(path, "expected an object, found " + c.dump());
        UIcontrol::Missiondata m;
        int target = 0;
        if (!kind(r, c, path, m.Currentmissintype)) return false;
        // Much under 10 s and the time would be up about as soon as the bike sets off.
        if (!seconds(r, c, path, "time", 10.0f, 3600.0f, m.Missiontime)) return false;
        if (!r.integer(c, path, "target", 1, 1000000, target)) return false;
        if (!r.integer(c, path, "reward", 0, 1000000, m.Missionrewardvalue)) return false;
        setTarget(m, target);
        table.missions.push_back(m);
    }
    out = std::move(table);
    return true;
}

bool ChallengeTable::load(const std::string& path, ChallengeTable& out, std::string& error) {
    return lr::loadTable(path, out, error);
}

ChallengeTable ChallengeTable::fallback() {
    ChallengeTable table;
    for (int i = 0; i < kCount; ++i) {
        UIcontrol::Missiondata m;
        m.Currentmissintype = Kind::Distance;
        // Goals grow evenly with the index: the first is 300 units in 60 s for 100 coins, the last
        // (i = 14) 1700 units in 200 s for 800 coins.
        m.Distancevalue = 300 + 100 * i;
        m.Missiontime = 60.0f + 10.0f * static_cast<float>(i);
        m.Missionrewardvalue = 100 + 50 * i;
        table.missions.push_back(m);
    }
    return table;
}

ChallengeTable ChallengeTable::loadDefault() {
    return lr::loadDataTable<ChallengeTable>("challenges.json", "riding plain distance challenges instead");
}

namespace {

// The goal panel drops open, holds, folds up and reports its end.
std::shared_ptr<const lr::AnimatorController> goalPanelAnimation() {
    // Built on the first call and shared by every later one.
    static std::shared_ptr<const lr::AnimatorController> controller = [] {
        using lr::Vec3;
        // With t = 8 the panel opens by 0.25 s, stays at full height until 7.7 s and is folded at
        // 8 s. The keys stay in order only while t is above 0.55.
        const float t = kGoalPanelSeconds;
        auto clip = std::make_shared<lr::AnimationClip>("Goalpanel");
        clip->scale("", {{0.0f, Vec3(1.0f, 0.1f, 1.0f)},
                         {0.25f, Vec3(1.0f)},
                         {t - 0.3f, Vec3(1.0f)},
                         {t, Vec3(1.0f, 0.1f, 1.0f)}});
        // Fires at the last key, so the end is reported once the panel has folded, not while it is
        // still open.
        clip->event(t, "AnimEnd");
        auto c = std::make_shared<lr::AnimatorController>("Goalpanel");
        c->addState("Show", clip, 1.0f, false);
        return c;
    }();
    return controller;
}

}  // namespace

void setUpChallengeHud(UIcontrol& hud, const ChallengeTable& table) {
    hud.Allmissions = table.missions;
    hud.toggleIndex = true;
    // The missions and the toggle are set before this check, so a HUD without a panel still gets
    // its challenges. Each call adds the components anew, so call it once per HUD.
    lr::GameObject* panel = hud.Missionobj.get();
    if (!panel) return;
    panel->AddComponent<lr::Animator>(goalPanelAnimation());
    panel->AddComponent<AnimationEnd>();
}
