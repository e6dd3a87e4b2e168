/*
 * Keeps scores and achievement progress as JSON under one PlayerPrefs key and draws the sign-in
 * question and the two list screens. load() reads the stored state on first use, and the methods
 * that change it write it back at once through save(). Reports are refused until the player has
 * signed in; callers waiting for the question are queued and answered together by answerSignIn().
 * The screens share one slot: openScreen() replaces an open list but leaves an open question
 * alone, and the buttons lead back to answerSignIn() or closeScreen().
 */
#include "services/DesktopLeaderboardService.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/OverlayKit.h"

namespace lr::services {
namespace {

using nlohmann::json;

// screenName() returns a reference, so the "no screen" answer needs a string that outlives the
// call.
const std::string kNoScreen;

// Linear search by key, null when the key is absent. The pointer goes into the vector, so it must
// not be used after an entry has been added.
template <class V>
V* findIn(std::vector<std::pair<std::string, V>>& list, const std::string& key) {
    for (auto& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace

DesktopLeaderboardService::DesktopLeaderboardService(LeaderboardSettings settings)
    : settings_(std::move(settings)) {
    // The name must not stay empty: authenticate() compares it with the remembered player, and two
    // empty names would match and sign in without asking.
    if (settings_.playerName.empty()) settings_.playerName = "Rider";
    defaultLeaderboard_ = settings_.leaderboardId;
}

// The buttons on the screen capture `this`, so the screen has to go with the service.
DesktopLeaderboardService::~DesktopLeaderboardService() {
    OverlayKit::close(screen_.get());
}

void DesktopLeaderboardService::load() {
    if (loaded_) return;
    // Set before the read, so damaged data is handled once and not met again on each call.
    loaded_ = true;
    const std::string text = PlayerPrefs::GetString(storeKey, "");
    if (text.empty()) return;
    // With exceptions turned off, unreadable text gives a discarded value. That is not an object,
    // so it takes the same path below as well-formed JSON of the wrong shape.
    json st = json::parse(text, nullptr, false);
    try {
        if (!st.is_object()) throw std::runtime_error("not an object");
        rememberedPlayer_ = st.value("player", "");
        const json scores = st.value("scores", json::object());
        const json achievements = st.value("achievements", json::object());
        for (auto it = scores.begin(); it != scores.end(); ++it) {
            auto v = it.value().get<std::vector<long long>>();
            // bestScore() takes the front and reportScore() does a binary search, so both need the
            // order highest first. A stored 300, 900, 500 becomes 900, 500, 300.
            std::sort(v.begin(), v.end(), std::greater<long long>());
            boards_.emplace_back(it.key(), std::move(v));
        }
        for (auto it = achievements.begin(); it != achievements.end(); ++it)
            progress_.emplace_back(it.key(), it.value().get<double>());
    } catch (const std::exception&) {
        Log::warning(std::string("leaderboards: stored key ") + storeKey + " is damaged; kept as " +
                     storeKey + ".damaged and started afresh");
        // The raw text has to be copied before save() below overwrites the original key.
        PlayerPrefs::SetString(std::string(storeKey) + ".damaged", text);
        // The error may come halfway through the lists, so whatever was read up to then is dropped
        // as well.
        rememberedPlayer_.clear();
        boards_.clear();
        progress_.clear();
        save();
    }
}

// Writes the whole state each time. The player is left out until a sign-in has succeeded, and
// load() reads a missing one as empty.
void DesktopLeaderboardService::save() {
    json scores = json::object();
    for (auto& [id, v] : boards_) scores[id] = v;
    json ach = json::object();
    for (auto& [id, p] : progress_) ach[id] = p;
    json st{{"scores", scores}, {"achievements", ach}};
    if (!rememberedPlayer_.empty()) st["player"] = rememberedPlayer_;
    PlayerPrefs::SetString(storeKey, st.dump());
}

// Loading here is not a must for the caller: the methods that need the stored state call load()
// themselves.
void DesktopLeaderboardService::initialize(bool debugLog) {
    load();
    if (debugLog) Log::debug("leaderboards: desktop stand-in ready");
}

void DesktopLeaderboardService::activate() {}

void DesktopLeaderboardService::setDefaultLeaderboard(const std::string& leaderboardId) {
    defaultLeaderboard_ = leaderboardId;
}

void DesktopLeaderboardService::authenticate(bool silent, ResultCallback callback) {
    load();
    // A remembered sign-in counts only for the same name, so after the configured player name
    // changes the question is asked again.
    if (signedIn_ || rememberedPlayer_ == settings_.playerName) {
        signedIn_ = true;
        answer(std::move(callback), true);
        return;
    }
    if (silent) {
        answer(std::move(callback), false);
        return;
    }
    // Queued before anything can answer, so the "No" given below when there is no runtime reaches
    // this caller too.
    waitingSignIn_.push_back(std::move(callback));
    if (screenKind_ == "SignIn" && screen_) return;  // one question answers every waiting caller
    if (!Runtime::hasCurrent()) {
        answerSignIn(false);
        return;
    }
    // The sign-in layout uses the title alone, so the subtitle, the empty text and the rows stay
    // blank.
    openScreen("SignIn", "Sign in as " + settings_.playerName + "?", {}, {}, {});
}

void DesktopLeaderboardService::answerSignIn(bool yes) {
    // The queue is taken out before the screen closes. closeScreen() answers "No" to callers still
    // waiting, and would otherwise turn a "Yes" into a refusal.
    auto waiting = std::move(waitingSignIn_);
    waitingSignIn_.clear();
    if (screenKind_ == "SignIn") closeScreen();
    if (yes) {
        signedIn_ = true;
        rememberedPlayer_ = settings_.playerName;
        save();
    }
    // Answered last, when the sign-in is already in force and stored.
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
        // Taken after the insertion, since growing boards_ can move its elements.
        list = &boards_.back().second;
    }
    // Keeps the list falling, with an equal score placed after those already there: 500 put into
    // 900, 500, 300 gives 900, 500, 500, 300.
    list->insert(std::upper_bound(list->begin(), list->end(), score, std::greater<long long>()), score);
    // A full table drops its lowest score. A new score below the other ten lands in eleventh place
    // and is cut at once, yet the report still succeeds.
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
    // Held within 0 to 100, where 100 means unlocked: a report of 150 is stored as 100 and one of
    // -5 as 0.
    progress = std::clamp(progress, 0.0, 100.0);
    if (double* p = findIn(progress_, achievementId)) {
        *p = std::max(*p, progress);  // progress never goes back
    } else {
        progress_.emplace_back(achievementId, progress);
    }
    save();
    answer(std::move(callback), true);
}

long long DesktopLeaderboardService::bestScore(const std::string& leaderboardId) {
    auto v = scores(leaderboardId);
    // The list is sorted highest first, so the front is the best.
    return v.empty() ? 0 : v.front();
}

// Hands out a copy, so later reports do not change a list the caller holds.
std::vector<long long> DesktopLeaderboardService::scores(const std::string& leaderboardId) {
    load();
    auto* list = findIn(boards_, leaderboardId);
    return list ? *list : std::vector<long long>{};
}

bool DesktopLeaderboardService::unlocked(const std::string& achievementId) {
    load();
    double* p = findIn(progress_, achievementId);
    return p && *p >= 100.0;
}

void DesktopLeaderboardService::showLeaderboardUI() {
    if (!signedIn_) {
        Log::warning("leaderboards: sign in first");
        return;
    }
    std::vector<Row> rows;
    int rank = 1;
    // The scores come highest first, so the position is the rank; equal scores get successive
    // ranks.
    for (long long s : scores(defaultLeaderboard_))
        rows.push_back({std::to_string(rank++), settings_.playerName, std::to_string(s), true});
    openScreen("Leaderboard", "LEADERBOARD", "Your best distances",
               rows.empty() ? "No scores yet: finish a race to set one." : "", rows);
}

void DesktopLeaderboardService::showAchievementsUI() {
    if (!signedIn_) {
        Log::warning("leaderboards: sign in first");
        return;
    }
    load();
    std::vector<Row> rows;
    int done = 0;
    auto rowFor = [&](const std::string& id, const std::string& title) {
        double* p = findIn(progress_, id);
        const bool unlocked = p && *p >= 100.0;
        done += unlocked ? 1 : 0;
        // rows.size() + 1 is read before the row is added, so a locked achievement shows its place
        // in the list, counted from 1.
        rows.push_back({unlocked ? "\u2713" : std::to_string(rows.size() + 1), title,
                        unlocked ? "UNLOCKED" : "LOCKED", unlocked});
    };
    // Configured achievements come first, in their configured order. If there are three ids but
    // two names, the third is listed under its id.
    for (size_t i = 0; i < settings_.achievementIds.size(); ++i)
        rowFor(settings_.achievementIds[i], i < settings_.achievementNames.size()
                                                ? settings_.achievementNames[i]
                                                : settings_.achievementIds[i]);
    // Then those with stored progress that the settings do not list, so nothing reported is
    // missing from the screen or its total.
    for (auto& [id, p] : progress_)
        if (std::find(settings_.achievementIds.begin(), settings_.achievementIds.end(), id) ==
            settings_.achievementIds.end())
            rowFor(id, id);
    openScreen("Achievements", "ACHIEVEMENTS",
               std::to_string(done) + " of " + std::to_string(rows.size()) + " unlocked",
               rows.empty() ? "No achievements yet." : "", rows);
}

const std::string& DesktopLeaderboardService::screenName() const {
    // The reference empties when the overlay is destroyed elsewhere, so the kind counts only while
    // the screen exists.
    return screen_ ? screenKind_ : kNoScreen;
}

void DesktopLeaderboardService::closeScreen() {
    OverlayKit::close(screen_.get());
    screen_.reset();
    // Noted before the kind is cleared. It must be cleared before answerSignIn() runs, which would
    // otherwise see "SignIn" and call back into this method.
    const bool wasQuestion = screenKind_ == "SignIn";
    screenKind_.clear();
    // A sign-in screen closed some other way counts as "No".
    if (wasQuestion && !waitingSignIn_.empty()) answerSignIn(false);
}

void DesktopLeaderboardService::openScreen(const std::string& kind, const std::string& title,
                                           const std::string& subtitle, const std::string& empty,
                                           const std::vector<Row>& rows) {
    // A second list takes the place of the first.
    if (screen_) {
        if (screenKind_ == "SignIn") return;  // the question stays until answered
        closeScreen();
    }
    screenKind_ = kind;
    GameObject* root =
        OverlayKit::screen("Leaderboards" + kind, OverlayKit::kLeaderboardOrder, {0, 0, 0, 0.7f});
    if (kind == "SignIn") {
        GameObject* panel = OverlayKit::panel(root, "SignInPanel", {640, 300}, {0, 0}, OverlayKit::kCard);
        OverlayKit::label(panel, "SignInTitle", title, 36, {600, 120}, {0, 60})->bold = true;
        OverlayKit::button(panel, "SignInYes", "YES", {220, 72}, {-130, -80}, OverlayKit::kGreen,
                           [this] { answerSignIn(true); })
            ->isDefault = true;
        OverlayKit::button(panel, "SignInNo", "NO", {220, 72}, {130, -80}, OverlayKit::kGrey,
                           [this] { answerSignIn(false); })
            ->answersBack = true;
        // The question has its own small panel and skips the list layout below.
        screen_ = root;
        return;
    }
    // Ten rows in two columns of five tiles, each with its badge (a rank or a tick), its name
    // and its figure; a list with nothing in it says so in one line instead.
    const float tileW = 400.0f, tileH = 50.0f, gap = 10.0f;
    // The left column takes the odd row: seven rows split into four and three. The minimum of 1
    // keeps the column length, used as a divisor below, above zero.
    const size_t perColumn = std::max<size_t>(1, (rows.size() + 1) / 2);
    // The last row has no gap under it. Ten rows give 5 * 60 - 10 = 290, and a panel 140 + 290 +
    // 100 = 530 high.
    const float listH = rows.empty() ? 80.0f : static_cast<float>(perColumn) * (tileH + gap) - gap;
    const float height = 140.0f + listH + 100.0f;
    GameObject* panel =
        OverlayKit::panel(root, kind + "Panel", {2 * tileW + 60, height}, {0, 0}, OverlayKit::kCard);
    const float top = height / 2;
    OverlayKit::label(panel, kind + "Title", title, 38, {700, 52}, {0, top - 46}, TextAnchor::MiddleCenter,
                      OverlayKit::kGold)
        ->bold = true;
    OverlayKit::label(panel, kind + "Subtitle", subtitle, 22, {700, 30}, {0, top - 90},
                      TextAnchor::MiddleCenter, OverlayKit::kMuted);
    if (rows.empty()) OverlayKit::label(panel, kind + "Empty", empty, 26, {700, 60}, {0, top - 140 - 40});
    const Vec4 medals[3] = {OverlayKit::kGold, {0.75f, 0.78f, 0.84f, 1.0f}, {0.8f, 0.5f, 0.25f, 1.0f}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const float x = (i < perColumn ? -1.0f : 1.0f) * (tileW + gap) * 0.5f;
        // In that 530 panel `top` is 265, so the first row is centred at 265 - 140 - 25 = 100 and
        // the next at 40. The sixth row (i = 5) has 5 % 5 = 0 and starts the right column at 100
        // again.
        const float y = top - 140 - tileH / 2 - static_cast<float>(i % perColumn) * (tileH + gap);
        GameObject* tile = OverlayKit::panel(panel, kind + "Row" + std::to_string(i + 1), {tileW, tileH},
                                             {x, y}, OverlayKit::kTile);
        tile->GetComponent<Image>()->raycastTarget = false;
        const bool ranked = kind == "Leaderboard";
        // The test for i < 3 keeps the index within the three medal colours; later ranks are grey.
        const Vec4 badgeColour = ranked ? (i < 3 ? medals[i] : OverlayKit::kGrey)
                                        : (r.lit ? OverlayKit::kGold : OverlayKit::kGrey);
        const Vec4 badgeInk = badgeColour == OverlayKit::kGrey ? OverlayKit::kWhite : OverlayKit::kCard;
        OverlayKit::badge(tile, "Badge", r.badge, 40, {-tileW / 2 + 32, 0}, badgeColour, badgeInk);
        // Positions are centres: -200 + 64 + 104 = -32 puts the name's left edge 64 in from the
        // tile's edge, clear of the badge. It ends at 72, and the figure below starts at 138 - 48
        // = 90.
        OverlayKit::label(tile, "Name", r.name, 22, {208, 40}, {-tileW / 2 + 64 + 104, 0},
                          TextAnchor::MiddleLeft, r.lit || ranked ? OverlayKit::kWhite : OverlayKit::kMuted)
            ->wordWrap = false;
        OverlayKit::label(tile, "Figure", r.figure, ranked ? 26 : 18, {96, 40}, {tileW / 2 - 14 - 48, 0},
                          TextAnchor::MiddleRight,
                          ranked  ? OverlayKit::kGold
                          : r.lit ? OverlayKit::kGreen
                                  : OverlayKit::kMuted)
            ->bold = true;
    }
    // Measured from the bottom edge, so the button stays 20 above it whatever the number of rows.
    Button* close = OverlayKit::button(panel, kind + "Close", "CLOSE", {220, 64}, {0, -top + 52},
                                       OverlayKit::kGreen, [this] { closeScreen(); });
    close->isDefault = close->answersBack = true;
    screen_ = root;
}

}  // namespace lr::services
