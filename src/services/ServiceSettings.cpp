// Reading data/settings.json. Every complaint names the file and the field.
#include "services/ServiceSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/DataFiles.h"

namespace lr::services {
namespace {

using nlohmann::json;

struct Reader {
    const std::string& file;
    std::string& error;

    bool fail(const std::string& field, const std::string& what) {
        error = file + ": " + field + ": " + what;
        return false;
    }
    // Each reader leaves `out` alone when the key is absent.
    bool str(const json& obj, const char* key, const std::string& path, std::string& out) {
        if (!obj.contains(key)) return true;
        const json& v = obj[key];
        if (!v.is_string()) return fail(path + key, "expected a string");
        out = v.get<std::string>();
        return true;
    }
    bool num(const json& obj, const char* key, const std::string& path, float lo, float hi, float& out) {
        if (!obj.contains(key)) return true;
        const json& v = obj[key];
        if (!v.is_number()) return fail(path + key, "expected a number");
        double d = v.get<double>();
        if (!(d >= lo && d <= hi))
            return fail(path + key,
                        "expected a number from " + trim(lo) + " to " + trim(hi) + ", got " + v.dump());
        out = static_cast<float>(d);
        return true;
    }
    bool obj(const json& parent, const char* key, const std::string& path, const json*& out) {
        out = nullptr;
        if (!parent.contains(key)) return true;
        if (!parent[key].is_object()) return fail(path + key, "expected an object");
        out = &parent[key];
        return true;
    }
    bool strings(const json& parent, const char* key, const std::string& path,
                 std::vector<std::string>& out) {
        if (!parent.contains(key)) return true;
        const json& v = parent[key];
        if (!v.is_array()) return fail(path + key, "expected a list of strings");
        out.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string())
                return fail(path + key + "[" + std::to_string(i) + "]", "expected a string");
            out.push_back(v[i].get<std::string>());
        }
        return true;
    }
    static std::string trim(float f) {
        std::ostringstream o;
        o << f;
        return o.str();
    }
};

}  // namespace

bool ServiceSettings::parse(const std::string& text, const std::string& fileName, ServiceSettings& out,
                            std::string& error) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        error = fileName + ": not valid JSON at byte " + std::to_string(e.byte);
        return false;
    } catch (const json::exception& e) {
        // A number past the range of a double comes as out_of_range, not as a parse error.
        error = fileName + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!root.is_object()) {
        error = fileName + ": expected an object at the top";
        return false;
    }
    ServiceSettings s;
    Reader r{fileName, error};
    if (!r.str(root, "packageIdentifier", "", s.packageIdentifier)) return false;
    if (s.packageIdentifier.empty()) return r.fail("packageIdentifier", "must not be empty");

    const json* ads = nullptr;
    if (!r.obj(root, "ads", "", ads)) return false;
    if (ads) {
        const std::string p = "ads.";
        if (!r.str(*ads, "mediationAppKey", p, s.ads.mediationAppKey) ||
            !r.str(*ads, "displayAdUnitId", p, s.ads.displayAdUnitId) ||
            !r.str(*ads, "displayRewardId", p, s.ads.displayRewardId) ||
            !r.str(*ads, "videoNetworkGameId", p, s.ads.videoNetworkGameId) ||
            !r.str(*ads, "videoNetworkPlacementId", p, s.ads.videoNetworkPlacementId) ||
            !r.num(*ads, "loadDelaySeconds", p, 0.0f, 60.0f, s.ads.loadDelaySeconds) ||
            !r.num(*ads, "closeButtonDelaySeconds", p, 1.0f, 2.0f, s.ads.closeButtonDelaySeconds) ||
            !r.num(*ads, "rewardedVideoSeconds", p, 1.0f, 120.0f, s.ads.rewardedVideoSeconds))
            return false;
        const json* fill = nullptr;
        if (!r.obj(*ads, "fillRates", p, fill)) return false;
        if (fill) {
            const std::string fp = p + "fillRates.";
            if (!r.num(*fill, "mediation", fp, 0.0f, 1.0f, s.ads.fillRate[1]) ||
                !r.num(*fill, "display", fp, 0.0f, 1.0f, s.ads.fillRate[2]) ||
                !r.num(*fill, "video", fp, 0.0f, 1.0f, s.ads.fillRate[3]))
                return false;
        }
    }

    const json* push = nullptr;
    if (!r.obj(root, "push", "", push)) return false;
    if (push) {
        const json* ids = nullptr;
        if (!r.obj(*push, "appIds", "push.", ids)) return false;
        if (ids)
            for (auto& [category, v] : ids->items()) {
                if (!v.is_string()) return r.fail("push.appIds." + category, "expected a string");
                s.push.appIds[category] = v.get<std::string>();
            }
    }

    const json* lb = nullptr;
    if (!r.obj(root, "leaderboards", "", lb)) return false;
    if (lb) {
        const std::string p = "leaderboards.";
        if (!r.str(*lb, "playerName", p, s.leaderboards.playerName) ||
            !r.str(*lb, "leaderboardId", p, s.leaderboards.leaderboardId) ||
            !r.strings(*lb, "achievementIds", p, s.leaderboards.achievementIds) ||
            !r.strings(*lb, "achievementNames", p, s.leaderboards.achievementNames))
            return false;
        if (s.leaderboards.achievementIds.size() > 10)
            return r.fail(p + "achievementIds", "at most 10 achievements, got " +
                                                    std::to_string(s.leaderboards.achievementIds.size()));
    }

    const json* links = nullptr;
    if (!r.obj(root, "links", "", links)) return false;
    if (links) {
        const std::string p = "links.";
        if (!r.str(*links, "configServer", p, s.links.configServer) ||
            !r.str(*links, "share", p, s.links.share) || !r.str(*links, "storePage", p, s.links.storePage) ||
            !r.str(*links, "facebook", p, s.links.facebook) ||
            !r.str(*links, "twitter", p, s.links.twitter) ||
            !r.str(*links, "instagram", p, s.links.instagram) ||
            !r.str(*links, "youtube", p, s.links.youtube))
            return false;
    }
    out = std::move(s);
    return true;
}

bool ServiceSettings::load(const std::string& path, ServiceSettings& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string name = path.substr(path.find_last_of('/') + 1);
    return parse(text.str(), name, out, error);
}

std::string ServiceSettings::defaultPath() {
    return lr::dataFile("settings.json");
}

}  // namespace lr::services
