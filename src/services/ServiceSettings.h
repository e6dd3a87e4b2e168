#pragma once
#include <map>
#include <string>
#include <vector>

namespace lr::services {

/// Identifiers and stand-in tuning of the advertising networks ("ads" in settings.json).
struct AdSettings {
    std::string mediationAppKey;
    std::string displayAdUnitId;
    std::string displayRewardId;
    std::string videoNetworkGameId;
    std::string videoNetworkPlacementId;
    // Desktop stand-ins: seconds until a load answers, chance (0..1) that it brings an
    // advert per network code (index 1 mediation, 2 display, 3 video), seconds until an
    // interstitial's close button shows (1 to 2), length of a rewarded video in seconds.
    float loadDelaySeconds = 1.5f;
    float fillRate[4] = {0.0f, 0.9f, 0.8f, 0.7f};
    float closeButtonDelaySeconds = 1.5f;
    float rewardedVideoSeconds = 15.0f;
};

/// The push service's built-in application ids by game category ("push").
struct PushSettings {
    std::map<std::string, std::string> appIds;
};

/// Leaderboard and achievement ids, and the name the desktop sign-in offers ("leaderboards").
struct LeaderboardSettings {
    std::string playerName = "Rider";
    std::string leaderboardId;
    std::vector<std::string> achievementIds;
    std::vector<std::string> achievementNames;  // same order; may be shorter
};

/// Links the game opens or shares ("links"). `storePage` may hold "{id}" for a package id.
struct LinkSettings {
    std::string configServer;
    std::string share;
    std::string storePage;
    std::string facebook;
    std::string twitter;
    std::string instagram;
    std::string youtube;
};

/// The app's settings file, data/settings.json: identifiers, links and ids of the outside
/// services. Nothing secret lives here or in code. Keys that are absent keep their defaults.
struct ServiceSettings {
    std::string packageIdentifier = "com.lanerush.game";
    AdSettings ads;
    PushSettings push;
    LeaderboardSettings leaderboards;
    LinkSettings links;

    /// Parses the JSON text. On bad input returns false and sets `error` to a line naming
    /// `fileName` and the field ("settings.json: ads.fillRates.display: ...").
    static bool parse(const std::string& text, const std::string& fileName, ServiceSettings& out,
                      std::string& error);
    /// Reads and parses a file; a missing or unreadable file is an error naming it.
    static bool load(const std::string& path, ServiceSettings& out, std::string& error);
    /// data/settings.json of the source tree the game was built from.
    static std::string defaultPath();
};

}  // namespace lr::services
