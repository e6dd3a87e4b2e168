/*
 * Keeps scores, achievement progress and the remembered player as one JSON text in PlayerPrefs,
 * and shows the sign-in question and the lists as overlays, one at a time. Reading and reporting
 * methods call load first, which fills the lists once; each accepted report writes everything back
 * through save. Reports and list screens need a sign-in, which comes from a remembered name or the
 * Yes button. Callers waiting for that button queue in waitingSignIn_, and answerSignIn serves
 * them all together.
 */
#include "services/DesktopLeaderboardService.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "services/OverlayKit.h"

namespace lr::services {
namespace {

using nlohmann::json;

// screenName returns a reference, so it needs a string that outlives the call when no screen is
// open.
const std::string kNoScreen;

// Searches in order and returns null when the key is absent. The pointer leads into the list, so
// adding an entry may invalidate it.
template <class V>
V* findIn(std::vector<std::pair<std::string, V>>& list, const std::string& key) {
    for (auto& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace

DesktopLeaderboardService::DesktopLeaderboardService(LeaderboardSettings settings)
    : settings_(std::move(settings)) {
    // The name must not be empty: authenticate compares it with the remembered player, and two
    // empty names would match and sign in without asking.
    if (settings_.playerName.empty()) settings_.playerName = "Rider";
    defaultLeaderboard_ = settings_.leaderboardId;
}

// The screen's buttons capture this object, so the screen has to go first.
DesktopLeaderboardService::~DesktopLeaderboardService() {
    OverlayKit::close(screen_.get());
}

void DesktopLeaderboardService::load() {
    if (loaded_) return;
    // Set before reading, so the store is read once per object, whether its text is missing,
    // damaged or good.
    loaded_ = true;
    const std::string text = PlayerPrefs::GetString(storeKey, "");
    if (text.empty()) return;
    // With exceptions off, bad JSON gives a discarded value that is not an object, so it reaches
    // the same handler as values of the wrong type.
    json st = json::parse(text, nullptr, false);
    try {
        if (!st.is_object()) throw std::runtime_error("not an object");
        rememberedPlayer_ = st.value("player", "");
        const json scores = st.value("scores", json::object());
        const json achievements = st.value("achievements", json::object());
        for (auto it = scores.begin(); it != scores.end(); ++it) {
            auto v = it.value().get<std::vector<long long>>();
            // Restores the descending order that reportScore's search and bestScore rely on,
            // whatever order the text had.
            std::sort(v.begin(), v.end(), std::greater<long long>());
            boards_.emplace_back(it.key(), std::move(v));
        }
        for (auto it = achievements.begin(); it != achievements.end(); ++it)
            progress_.emplace_back(it.key(), it.value().get<double>());
    } catch (const std::exception&) {
        Log::warning(std::string("leaderboards: stored key ") + storeKey + " is damaged; kept as " +
                     storeKey + ".damaged and started afresh");
        // The text is copied before save overwrites the original key.
        PlayerPrefs::SetString(std::string(storeKey) + ".damaged", text);
        // The error may come after some boards were already read; clearing keeps a half-read state
        // from being saved.
        rememberedPlayer_.clear();
        boards_.clear();
        progress_.clear();
        save();
    }
}

void DesktopLeaderboardService::save() {
    json scores = json::object();
    for (auto& [id, v] : boards_) scores[id] = v;
    json ach = json::object();
    for (auto& [id, p] : progress_) ach[id] = p;
    json st{{"scores", scores}, {"achievements", ach}};
    // Left out until somebody has signed in; load then falls back to an empty name.
    if (!rememberedPlayer_.empty()) st["player"] = rememberedPlayer_;
    PlayerPrefs::SetString(storeKey, st.dump());
}

void DesktopLeaderboardService::initialize(bool debugLog) {
    load();
    if (debugLog) Log::debug("leaderboards: desktop stand-in ready");
}

void DesktopLeaderboardService::activate() {}

// Used the next time showLeaderboardUI builds its rows; a list already on screen keeps its old
// ones.
void DesktopLeaderboardService::setDefaultLeaderboard(const std::string& leaderboardId) {
    defaultLeaderboard_ = leaderboardId;
}

void DesktopLeaderboardService::authenticate(bool silent, ResultCallback callback) {
    load();
    // The remembered name must equal the configured one, so changing the setting from "Rider" to
    // "Racer" brings the question back.
    if (signedIn_ || rememberedPlayer_ == settings_.playerName) {
        signedIn_ = true;
        answer(std::move(callback), true);
        return;
    }
    // A silent call succeeds only through the check above and never opens a screen.
    if (silent) {
        answer(std::move(callback), false);
        return;
    }
    // Queued before anything is decided, because answerSignIn replies only to callers in this
    // list.
    waitingSignIn_.push_back(std::move(callback));
    if (screenKind_ == "SignIn" && screen_) return;  // one question answers every waiting caller
    // Without a runtime there is nowhere to show the question, so it is answered "No" at once.
    if (!Runtime::hasCurrent()) {
        answerSignIn(false);
        return;
    }
    openScreen("SignIn", "Sign in as " + settings_.playerName + "?", {});
}

void DesktopLeaderboardService::answerSignIn(bool yes) {
    // The queue must be emptied before closeScreen, which treats callers still waiting as a "No"
    // and would turn a "Yes" into a refusal for them.
    auto waiting = std::move(waitingSignIn_);
    waitingSignIn_.clear();
    if (screenKind_ == "SignIn") closeScreen();
    if (yes) {
        signedIn_ = true;
        // Saved so that later runs, even silent ones, can sign in without asking.
        rememberedPlayer_ = settings_.playerName;
        save();
    }
    for (auto& cb : waiting) answer(std::move(cb), yes);
}

void DesktopLeaderboardService::reportScore(long long score, const std::string& leaderboardId,
                                            ResultCallback callback) {
    load();
    if (!signedIn_) {
        answer(std::move(callback), false);
        return;
    }
    auto* list = findIn(boards_, leaderboardId);
    if (!list) {
        boards_.emplace_back(leaderboardId, std::vector<long long>{});
        // Taken after the insertion, which may have moved the boards in memory.
        list = &boards_.back().second;
    }
    // Finds the first smaller score and inserts before it, so the order holds and equal scores are
    // all kept: 700 added to 900, 700, 500 gives 900, 700, 700, 500.
    list->insert(std::upper_bound(list->begin(), list->end(), score, std::greater<long long>()), score);
    // The list is sorted, so the cut removes the lowest. A score too low for a full list is
    // dropped here, yet the report still succeeds.
    if (list->size() > kKeptScores) list->resize(kKeptScores);
    save();
    answer(std::move(callback), true);
}

void DesktopLeaderboardService::reportProgress(const std::string& achievementId, double progress,
                                               ResultCallback callback) {
    load();
    if (!signedIn_) {
        answer(std::move(callback), false);
        return;
    }
    // Limited before comparing: a report of 130 is stored as 100, and one of 40 after 60 leaves
    // 60.
    progress = std::clamp(progress, 0.0, 100.0);
    if (double* p = findIn(progress_, achievementId)) {
        *p = std::max(*p, progress);  // progress never goes back
    } else {
        progress_.emplace_back(achievementId, progress);
    }
    save();
    answer(std::move(callback), true);
}

// An unknown or empty board also gives 0, so the result alone cannot tell it from a score of 0.
long long DesktopLeaderboardService::bestScore(const std::string& leaderboardId) {
    auto v = scores(leaderboardId);
    return v.empty() ? 0 : v.front();
}

// Returns a copy, which later reports do not change.
std::vector<long long> DesktopLeaderboardService::scores(const std::string& leaderboardId) {
    load();
    auto* list = findIn(boards_, leaderboardId);
    return list ? *list : std::vector<long long>{};
}

bool DesktopLeaderboardService::unlocked(const std::string& achievementId) {
    load();
    double* p = findIn(progress_, achievementId);
    // Progress of 99.9 is still locked; an achievement never reported is too.
    return p && *p >= 100.0;
}

void DesktopLeaderboardService::showLeaderboardUI() {
    if (!signedIn_) {
        Log::warning("leaderboards: sign in first");
        return;
    }
    std::vector<std::string> rows;
    // Ranks are plain positions, so two equal scores get successive numbers.
    int rank = 1;
    for (long long s : scores(defaultLeaderboard_))
        rows.push_back(std::to_string(rank++) + ".   " + settings_.playerName + "   " + std::to_string(s));
    if (rows.empty()) rows.push_back("No scores yet: finish a race to set one.");
    openScreen("Leaderboard", "Leaderboard \u00b7 best distances", rows);
}

// Lists the configured achievements in their configured order, including those never reported,
// then the reported ones that the settings do not mention.
void DesktopLeaderboardService::showAchievementsUI() {
    if (!signedIn_) {
        Log::warning("leaderboards: sign in first");
        return;
    }
    load();
    std::vector<std::string> rows;
    auto rowFor = [&](const std::string& id, const std::string& title) {
        double* p = findIn(progress_, id);
        const bool done = p && *p >= 100.0;
        rows.push_back(std::string(done ? "\u2713  " : "\u2013  ") + title +
                       (done ? "   unlocked" : "   locked"));
    };
    // The name list may be shorter than the id list: with three ids and two names, the third row
    // shows its id.
    for (size_t i = 0; i < settings_.achievementIds.size(); ++i)
        rowFor(settings_.achievementIds[i], i < settings_.achievementNames.size()
                                                ? settings_.achievementNames[i]
                                                : settings_.achievementIds[i]);
    for (auto& [id, p] : progress_)
        if (std::find(settings_.achievementIds.begin(), settings_.achievementIds.end(), id) ==
            settings_.achievementIds.end())
            rowFor(id, id);
    if (rows.empty()) rows.push_back("No achievements yet.");
    openScreen("Achievements", "Achievements", rows);
}

const std::string& DesktopLeaderboardService::screenName() const {
    return screen_ ? screenKind_ : kNoScreen;
}

void DesktopLeaderboardService::closeScreen() {
    OverlayKit::close(screen_.get());
    screen_.reset();
    // Noted before the kind is cleared. The kind must be empty by the time answerSignIn runs, or
    // that would call closeScreen again.
    const bool wasQuestion = screenKind_ == "SignIn";
    screenKind_.clear();
    // A sign-in screen closed some other way counts as "No".
    if (wasQuestion && !waitingSignIn_.empty()) answerSignIn(false);
}

void DesktopLeaderboardService::openScreen(const std::string& kind, const std::string& title,
                                           const std::vector<std::string>& rows) {
    if (screen_) {
        // A list asked for meanwhile is dropped, not queued.
        if (screenKind_ == "SignIn") return;  // the question stays until answered
        closeScreen();
    }
    screenKind_ = kind;
    GameObject* root =
        OverlayKit::screen("Leaderboards" + kind, OverlayKit::kLeaderboardOrder, {0, 0, 0, 0.7f});
    const Vec4 card{0.12f, 0.14f, 0.2f, 0.97f};
    const Vec4 accent{0.95f, 0.65f, 0.15f, 1.0f};
    if (kind == "SignIn") {
        GameObject* panel = OverlayKit::panel(root, "SignInPanel", {640, 300}, {0, 0}, card);
        OverlayKit::label(panel, "SignInTitle", title, 36, {600, 120}, {0, 60})->bold = true;
        // Neither button closes the panel itself; answerSignIn does that before replying to the
        // callers.
        OverlayKit::button(panel, "SignInYes", "Yes", {220, 72}, {-130, -80}, accent,
                           [this] { answerSignIn(true); });
        OverlayKit::button(panel, "SignInNo", "No", {220, 72}, {130, -80}, {0.35f, 0.35f, 0.4f, 1.0f},
                           [this] { answerSignIn(false); });
    } else {
        // The panel grows by 46 per row, the same step as the row spacing. Ten rows give a height
        // of 660, with the first row at 220, the last at -194 and the button at -280.
        const float height = 200.0f + 46.0f * static_cast<float>(rows.size());
        GameObject* panel = OverlayKit::panel(root, kind + "Panel", {760, height}, {0, 0}, card);
        OverlayKit::label(panel, kind + "Title", title, 34, {700, 60}, {0, height / 2 - 50})->bold = true;
        for (size_t i = 0; i < rows.size(); ++i)
            OverlayKit::label(panel, kind + "Row" + std::to_string(i + 1), rows[i], 26, {660, 40},
                              {0, height / 2 - 110 - 46.0f * static_cast<float>(i)}, TextAnchor::MiddleLeft);
        OverlayKit::button(panel, kind + "Close", "Close", {200, 64}, {0, -height / 2 + 50}, accent,
                           [this] { closeScreen(); });
    }
    // From here on, closeScreen and the destructor can take this overlay down.
    screen_ = root;
}

}  // namespace lr::services
