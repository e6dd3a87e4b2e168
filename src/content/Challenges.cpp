#include "content/Challenges.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/DataFiles.h"
#include "engine/core/Engine.h"
#include "game/menu/AnimationEnd.h"

namespace {

using nlohmann::json;
using Kind = UIcontrol::Missiondata::Missiontype;

constexpr Kind kKinds[] = {Kind::Coins, Kind::Distance, Kind::Overtake, Kind::Checkpoint, Kind::Stunts};

struct Reader {
    const std::string& file;
    std::string& error;

    bool fail(const std::string& field, const std::string& what) {
        error = file + ": " + field + ": " + what;
        return false;
    }

    const json* member(const json& obj, const std::string& path, const char* key) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            fail(path + "." + key, "missing");
            return nullptr;
        }
        return &*it;
    }

    bool integer(const json& obj, const std::string& path, const char* key, int lo, int hi, int& out) {
        const json* v = member(obj, path, key);
        if (!v) return false;
        if (!v->is_number_integer())
            return fail(path + "." + key, "expected a whole number, found " + v->dump());
        const long long n = v->get<long long>();
        if (n < lo || n > hi)
            return fail(path + "." + key, "expected a whole number from " + std::to_string(lo) + " to " +
                                              std::to_string(hi) + ", found " + v->dump());
        out = static_cast<int>(n);
        return true;
    }

    bool seconds(const json& obj, const std::string& path, const char* key, float lo, float hi, float& out) {
        const json* v = member(obj, path, key);
        if (!v) return false;
        const double d = v->is_number() ? v->get<double>() : NAN;
        if (!std::isfinite(d) || d < lo || d > hi) {
            std::ostringstream s;
            s << "expected seconds from " << lo << " to " << hi << ", found " << v->dump();
            return fail(path + "." + key, s.str());
        }
        out = static_cast<float>(d);
        return true;
    }

    bool kind(const json& obj, const std::string& path, Kind& out) {
        const json* v = member(obj, path, "kind");
        if (!v) return false;
        if (v->is_string())
            for (Kind k : kKinds)
                if (v->get<std::string>() == ChallengeTable::kindName(k)) {
                    out = k;
                    return true;
                }
        return fail(path + ".kind",
                    "expected one of coins, distance, overtake, checkpoint, stunts, found " + v->dump());
    }
};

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
    Reader r{fileName, error};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        error = fileName + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!doc.is_object()) return r.fail("(top)", "expected an object with a \"challenges\" list");
    auto it = doc.find("challenges");
    if (it == doc.end()) return r.fail("challenges", "missing");
    if (!it->is_array()) return r.fail("challenges", "expected a list, found " + it->dump());
    if (it->size() != static_cast<size_t>(kCount))
        return r.fail("challenges", "expected " + std::to_string(kCount) + " challenges, found " +
                                        std::to_string(it->size()));

    ChallengeTable table;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& c = (*it)[i];
        const std::string path = "challenges[" + std::to_string(i) + "]";
        if (!c.is_object()) return r.fail(path, "expected an object, found " + c.dump());
        UIcontrol::Missiondata m;
        int target = 0;
        if (!r.kind(c, path, m.Currentmissintype)) return false;
        // Much under 10 s and the time would be up about as soon as the bike sets off.
        if (!r.seconds(c, path, "time", 10.0f, 3600.0f, m.Missiontime)) return false;
        if (!r.integer(c, path, "target", 1, 1000000, target)) return false;
        if (!r.integer(c, path, "reward", 0, 1000000, m.Missionrewardvalue)) return false;
        setTarget(m, target);
        table.missions.push_back(m);
    }
    out = std::move(table);
    return true;
}

bool ChallengeTable::load(const std::string& path, ChallengeTable& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return parse(s.str(), path, out, error);
}

ChallengeTable ChallengeTable::fallback() {
    ChallengeTable table;
    for (int i = 0; i < kCount; ++i) {
        UIcontrol::Missiondata m;
        m.Currentmissintype = Kind::Distance;
        m.Distancevalue = 300 + 100 * i;
        m.Missiontime = 60.0f + 10.0f * static_cast<float>(i);
        m.Missionrewardvalue = 100 + 50 * i;
        table.missions.push_back(m);
    }
    return table;
}

ChallengeTable ChallengeTable::loadDefault() {
    ChallengeTable table;
    std::string error;
    if (load(lr::dataFile("challenges.json"), table, error)) return table;
    lr::Log::error(error + "; riding plain distance challenges instead");
    return fallback();
}

namespace {

// The goal panel drops open, holds, folds up and reports its end.
std::shared_ptr<const lr::AnimatorController> goalPanelAnimation() {
    static std::shared_ptr<const lr::AnimatorController> controller = [] {
        using lr::Vec3;
        const float t = kGoalPanelSeconds;
        auto clip = std::make_shared<lr::AnimationClip>("Goalpanel");
        clip->scale("", {{0.0f, Vec3(1.0f, 0.1f, 1.0f)},
                         {0.25f, Vec3(1.0f)},
                         {t - 0.3f, Vec3(1.0f)},
                         {t, Vec3(1.0f, 0.1f, 1.0f)}});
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
    lr::GameObject* panel = hud.Missionobj.get();
    if (!panel) return;
    panel->AddComponent<lr::Animator>(goalPanelAnimation());
    panel->AddComponent<AnimationEnd>();
}
