// Reading data/settings.json. Every complaint names the file and the field.
#include "services/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/DataFiles.h"
#include "engine/core/JsonTable.h"

namespace lr::services {

using json = lr::JsonTable::json;

// Builds a local copy section by section and moves it into `out` only after the last check, so a
// false return leaves the caller's settings as they were. Each section is looked up through a
// pointer; when that stays null its block is skipped and the struct's defaults remain. The first
// failed check ends the parse, so later problems in the same file show up only once the earlier
// one is mended.
bool ServiceSettings::parse(const std::string& text, const std::string& fileName, ServiceSettings& out,
                            std::string& error) {
    lr::JsonTable r{fileName, error};
    json root;
    if (!r.parse(text, root)) return false;
    // Valid JSON may still be a list or a bare number, such as `[]`, while the lookups below go by
    // key. There is no field to name here, so the message is written directly.
    if (!root.is_object()) {
        error = fileName + ": expected an object at the top";
        return false;
    }
    ServiceSettings s;
    if (!r.optText(root, "", "packageIdentifier", s.packageIdentifier)) return false;
    // The default is not empty, so a file without the key passes; this stops one that sets it to
    // "".
    if (s.packageIdentifier.empty()) return r.fail("packageIdentifier", "must not be empty");

    const json* ads = nullptr;
    if (!r.optObject(root, "", "ads", ads)) return false;
    if (ads) {
        const std::string p = "ads";
        if (!r.optText(*ads, p, "mediationAppKey", s.ads.mediationAppKey) ||
            !r.optText(*ads, p, "displayAdUnitId", s.ads.displayAdUnitId) ||
            !r.optText(*ads, p, "displayRewardId", s.ads.displayRewardId) ||
            !r.optText(*ads, p, "videoNetworkGameId", s.ads.videoNetworkGameId) ||
            !r.optText(*ads, p, "videoNetworkPlacementId", s.ads.videoNetworkPlacementId) ||
            !r.optNumber(*ads, p, "loadDelaySeconds", 0.0f, 60.0f, s.ads.loadDelaySeconds) ||
            !r.optNumber(*ads, p, "closeButtonDelaySeconds", 1.0f, 2.0f, s.ads.closeButtonDelaySeconds) ||
            !r.optNumber(*ads, p, "rewardedVideoSeconds", 1.0f, 120.0f, s.ads.rewardedVideoSeconds))
            return false;
        const json* fill = nullptr;
        if (!r.optObject(*ads, p, "fillRates", fill)) return false;
        if (fill) {
            const std::string fp = p + ".fillRates";
            // The indexes are the network codes, and index 0 has no key, so it keeps 0. Each rate
            // is read on its own: a file that gives only display, as 0.5, ends with 0, 0.9, 0.5,
            // 0.7.
            if (!r.optNumber(*fill, fp, "mediation", 0.0f, 1.0f, s.ads.fillRate[1]) ||
                !r.optNumber(*fill, fp, "display", 0.0f, 1.0f, s.ads.fillRate[2]) ||
                !r.optNumber(*fill, fp, "video", 0.0f, 1.0f, s.ads.fillRate[3]))
                return false;
        }
    }

    const json* push = nullptr;
    if (!r.optObject(root, "", "push", push)) return false;
    if (push) {
        const json* ids = nullptr;
        if (!r.optObject(*push, "push", "appIds", ids)) return false;
        if (ids)
            for (auto& [category, v] : ids->items()) {
                // The categories are whatever keys the file holds, so the type is checked by hand
                // before get<std::string>(), which throws on another type. A number under "racing"
                // is reported as push.appIds.racing.
                if (!v.is_string()) return r.fail("push.appIds." + category, "expected a string");
                s.push.appIds[category] = v.get<std::string>();
            }
    }

    const json* lb = nullptr;
    if (!r.optObject(root, "", "leaderboards", lb)) return false;
    if (lb) {
        const std::string p = "leaderboards";
        if (!r.optText(*lb, p, "playerName", s.leaderboards.playerName) ||
            !r.optText(*lb, p, "leaderboardId", s.leaderboards.leaderboardId) ||
            !r.optTexts(*lb, p, "achievementIds", s.leaderboards.achievementIds) ||
            !r.optTexts(*lb, p, "achievementNames", s.leaderboards.achievementNames))
            return false;
        // Only the number of ids is limited here: 10 pass, 11 fail.
        if (s.leaderboards.achievementIds.size() > 10)
            return r.fail(p + ".achievementIds", "at most 10 achievements, got " +
                                                     std::to_string(s.leaderboards.achievementIds.size()));
    }

    const json* links = nullptr;
    if (!r.optObject(root, "", "links", links)) return false;
    if (links) {
        const std::string p = "links";
        if (!r.optText(*links, p, "configServer", s.links.configServer) ||
            !r.optText(*links, p, "share", s.links.share) ||
            !r.optText(*links, p, "storePage", s.links.storePage) ||
            !r.optText(*links, p, "facebook", s.links.facebook) ||
            !r.optText(*links, p, "twitter", s.links.twitter) ||
            !r.optText(*links, p, "instagram", s.links.instagram) ||
            !r.optText(*links, p, "youtube", s.links.youtube))
            return false;
    }
    out = std::move(s);
    return true;
}

bool ServiceSettings::load(const std::string& path, ServiceSettings& out, std::string& error) {
    std::string text;
    // A failed read stops here, before parse and with `out` untouched. The messages from parse
    // carry the result of fileNameOf, not the path.
    return lr::readTextFile(path, text, error) && parse(text, lr::fileNameOf(path), out, error);
}

std::string ServiceSettings::defaultPath() {
    return lr::dataFile("settings.json");
}

}  // namespace lr::services
