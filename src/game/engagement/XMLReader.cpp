#include "game/engagement/XMLReader.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "engine/store/Store.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/LCMoreGames.h"
#include "game/engagement/MenuAdPage.h"
#include "game/engagement/WebViewController.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/menu/NotificationController.h"
#include "game/shared/GameNames.h"

using lr::Log;

lr::Ref<XMLReader> XMLReader::instance;

namespace {

constexpr const char* kCommonFile = "allcomman.xml";

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

/// The whole of `text` (spaces around it aside) as one number; a float must be finite.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    std::string s = trimmed(text);
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(out)) return false;
    return ec == std::errc() && p == end;
}

/// Decimal integers joined by "_", at least one.
bool parseIntList(const std::string& text, std::vector<int32_t>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        size_t cut = text.find('_', start);
        int32_t v = 0;
        if (!parseNumber(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start), v))
            return false;
        out.push_back(v);
        if (cut == std::string::npos) return true;
        start = cut + 1;
    }
}

/// The application id and the sender id, joined by "_".
bool parsePushIds(const std::string& text, std::string& appId, std::string& senderId) {
    // Only the first "_" splits: "ab_12_3" gives "ab" and "12_3". An empty side fails and leaves
    // both outputs untouched.
    size_t cut = text.find('_');
    if (cut == std::string::npos || cut == 0 || cut + 1 >= text.size()) return false;
    appId = text.substr(0, cut);
    senderId = text.substr(cut + 1);
    return true;
}

/// Reads one document's rows; the first row that is missing or does not read stops it,
/// with a line that names the file, the element and the attribute.
struct Rows {
    std::string file;
    lr::XmlNode root;

    std::optional<std::string> get(const char* element, const std::string& attribute) const {
        return of(root.child(element), element, attribute);
    }
    /// The attribute of `node`, an element named `element` anywhere in the document.
    std::optional<std::string> of(lr::XmlNode node, const std::string& element,
                                  const std::string& attribute) const {
        std::optional<std::string> v = node ? node.attribute(attribute) : std::nullopt;
        if (!v)
            Log::error("---------- " + file + ": " + element + "/" + attribute +
                       " is missing; the rest of the document is not read");
        else
            Log::info("---- " + file + " " + element + "/" + attribute + "=" + *v);
        return v;
    }
    bool bad(const std::string& element, const std::string& attribute, const std::string& value,
             const char* what) const {
        Log::error("---------- " + file + ": " + element + "/" + attribute + " = '" + value + "' is not " +
                   what + "; the rest of the document is not read");
        return false;
    }
    /// Reads the attribute into `field` through `parse`; a value that does not read leaves
    /// `field` as it was.
    template <class T, class Parse>
    bool read(const char* element, const char* attribute, T& field, Parse parse, const char* what) const {
        auto v = get(element, attribute);
        if (!v) return false;
        T value{};
        if (!parse(*v, value)) return bad(element, attribute, *v, what);
        field = std::move(value);
        return true;
    }
    bool list(const char* element, const char* attribute, std::vector<int32_t>& field) const {
        return read(element, attribute, field, parseIntList, "a list of whole numbers");
    }
    bool integer(const char* element, const char* attribute, int32_t& field) const {
        return read(element, attribute, field, parseNumber<int32_t>, "a whole number");
    }
    bool number(const char* element, const char* attribute, float& field) const {
        return read(element, attribute, field, parseNumber<float>, "a number");
    }
    bool text(const char* element, const char* attribute, std::string& field) const {
        auto v = get(element, attribute);
        if (!v) return false;
        field = *v;
        return true;
    }
};

/// Whether the transfer of a document from `url` brought one; a line says why not.
bool arrived(const lr::HttpResponse& r, const std::string& url) {
    if (r.ok) return true;
    Log::info("---------- error DoSomething");
    Log::debug(url + ": " + (r.error.empty() ? "status " + std::to_string(r.status) : r.error));
    return false;
}

/// The document `body` holds, or nothing and a line that names `file` when it is not XML.
std::optional<lr::XmlDocument> parsed(const std::string& body, const std::string& file) {
    std::string why;
    auto doc = lr::XmlDocument::parse(body, &why);
    if (!doc) Log::info("----------------Error loading :\n" + file + ": " + why);
    return doc;
}

std::string fileOf(const std::string& url) {
    size_t cut = url.find_last_of('/');
    return cut == std::string::npos ? url : url.substr(cut + 1);
}

void storePushIds(const std::string& appId, const std::string& senderId) {
    if (NotificationController* n = NotificationController::instance.get()) {
        n->PushAppID = appId;
        n->PushSenderID = senderId;
    } else {
        Log::warning("---- push ids read, but there is no notification controller in this run");
    }
}

void initPush() {
    if (NotificationController* n = NotificationController::instance.get()) n->initPushLocally();
}

// Pictures are small tiles and banners. A few hundred bytes can declare a picture of
// gigabytes, so the size is read from the header before anything is decoded.
constexpr uint32_t kMaxPictureSide = 4096;

// The uint8_t casts keep bytes of 0x80 and above from turning negative. Bytes 01 90 give 1 * 256 +
// 144 = 400. The caller makes sure that at + 1 is inside the string.
uint32_t be16(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]);
}
uint32_t be32(const std::string& b, size_t at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}

/// Width and height from a PNG or JPEG header; false for anything else.
bool pictureSize(const std::string& b, uint32_t& w, uint32_t& h) {
    static const std::string png("\x89PNG\r\n\x1a\n", 8);
    // A PNG opens with an 8-byte signature, then the length and name of its first chunk. The name
    // is at 12, the width at 16 and the height at 20, which is why 24 bytes are needed.
    if (b.size() >= 24 && b.compare(0, 8, png) == 0 && b.compare(12, 4, "IHDR") == 0) {
        w = be32(b, 16);
        h = be32(b, 20);
        return true;
    }
    // From here on a JPEG: after the FF D8 start, the loop walks from marker to marker until a
    // frame header, which holds the size. Data that ends first, or another byte where a marker is
    // due, gives false.
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return false;
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (uint8_t(b[i]) != 0xFF) return false;
        const uint8_t m = uint8_t(b[i + 1]);
        if (m == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD9)) {  // markers without a length
            i += 2;
            continue;
        }
        const uint32_t len = be16(b, i + 2);
        // C0 to CF start a frame, except C4, C8 and CC, which mark tables or are reserved. After
        // the marker, the length and one precision byte come the height at i + 5 and the width at
        // i + 7.
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame && i + 9 <= b.size()) {
            h = be16(b, i + 5);
            w = be16(b, i + 7);
            return true;
        }
        // The length counts its own two bytes but not the marker, so less than 2 is damaged data.
        // A segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        if (len < 2) return false;
        i += 2 + len;
    }
    return false;
}

}  // namespace

std::shared_ptr<lr::Texture> XMLReader::acceptPicture(const lr::HttpResponse& r, std::string& why) {
    if (!r.ok) {
        why = r.error.empty() ? "status " + std::to_string(r.status) : r.error;
        return nullptr;
    }
    uint32_t w = 0, h = 0;
    if (!pictureSize(r.body, w, h)) {
        why = "not a PNG or JPEG picture";
        return nullptr;
    }
    if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        why = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " +
              std::to_string(kMaxPictureSide) + " on a side";
        return nullptr;
    }
    const uint64_t pixels = uint64_t(w) * h;
    if (pixels > kPicturePixelBudget - picturePixels_) {
        why = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels refused: with the " +
              std::to_string(picturePixels_) + " pixels of the pictures taken before it, the remote pictures " +
              "would hold more than " + std::to_string(kPicturePixelBudget) + " pixels";
        return nullptr;
    }
    auto tex = lr::Texture::decode(r.body.data(), r.body.size(), &why);
    if (tex) picturePixels_ += uint64_t(tex->width()) * uint64_t(tex->height());
    return tex;
}

void XMLReader::Awake() {
    instance = this;
}

void XMLReader::OnDestroy() {
    if (instance == this) instance.reset();
}

void XMLReader::Start() {
    StartCoroutine(LoadAllCommonXML());
    StartCoroutine(LoadMenuAdXML());
}

// ---- The two documents -----------------------------------------------------------------------

lr::Coroutine XMLReader::LoadAllCommonXML() {
    struct Settled {
        bool& flag;
        ~Settled() { flag = true; }
    } settled{commonSettled_};
    if (!AdManager::isWifi_OR_Data_Availble()) {
        Log::info("No Internet Connection to get XML data");
        co_return;
    }
    AdManager* hub = AdManager::instance.get();
    if (!hub || hub->AllCommonUrl.empty()) {
        Log::info("---------- no configuration server; the built-in values stay");
        co_return;
    }
    const std::string url = hub->AllCommonUrl;
    lr::HttpResponse r = co_await lr::HttpGet(nullptr, url, DocumentTransfer);
    if (!arrived(r, url)) co_return;
    auto doc = parsed(r.body, kCommonFile);
    if (!doc) co_return;
    MainNode = doc->child("GameData");
    ReadAllCommonXmlData();
}

lr::Coroutine XMLReader::LoadMenuAdXML() {
    if (!AdManager::isWifi_OR_Data_Availble()) {
        Log::info("No Internet Connection to get XML data");
        co_return;
    }
    AdManager* hub = AdManager::instance.get();
    if (!hub) co_return;
    if (hub->MenuAdUrl.empty()) {
        // A build with no server still has the network and the category's own push id: the
        // reminders go out as after a category document that does not parse.
        initPush();
        co_return;
    }
    const std::string url = hub->MenuAdUrl;
    lr::HttpResponse r = co_await lr::HttpGet(nullptr, url, DocumentTransfer);
    if (!arrived(r, url)) co_return;
    auto doc = parsed(r.body, fileOf(url));
    if (!doc) {
        StartCoroutine(SettlePush(std::nullopt, true));  // with the ids the controller holds by then
        co_return;
    }
    MainMenuAdNode = doc->child("games");
    ReadMenuAdXmlData();
}

// Reads the rows in order and returns false at the first bad one. What was set before it stays
// set, so a row's place decides what still arrives: a broken RateCoins keeps the new pop-up levels
// but stops everything from ShareCoins on.
bool XMLReader::ReadAllCommonXmlData() {
    AdManager* hub = AdManager::instance.get();
    if (!hub) return false;
    Rows rows{kCommonFile, MainNode};
    if (!MainNode) {
        Log::error("---------- allcomman.xml: the root element is not GameData; nothing is read");
        return false;
    }
    if (!rows.list("PopUpLvls", "RateInLvls", hub->RatingPopInLevels)) return false;
    if (!rows.list("PopUpLvls", "ShareInLvls", hub->SharingPopInLevels)) return false;
    if (!rows.integer("Coins", "RateCoins", hub->RateCoins)) return false;
    if (!rows.integer("Coins", "ShareCoins", hub->ShareCoins)) return false;
    if (!rows.list("AdType", "RotationType", hub->RotationAdsList)) return false;
    if (!rows.list("AdType", "RotationRewardType", hub->RotationVideoAdsList)) return false;
    // Both rotation lists are the new ones by now; a bad row above returns before this call.
    hub->SetInitialAdIndex();
    if (!rows.text("Desc", "RateDesc", hub->RateDesc)) return false;
    if (!rows.text("Desc", "ShareDesc", hub->ShareDesc)) return false;
    if (!rows.number("Addelay", "lcaddelay", hub->LcAdDelay)) return false;
    if (!rows.number("Addelay", "lfaddelay", hub->LfAdDelay)) return false;
    if (!rows.number("Addelay", "prelfdelay", hub->PreLfAdDelay)) return false;
    if (!rows.number("Addelay", "upldelay", hub->LsAdDelay)) return false;
    if (!rows.integer("Addelay", "Addelay", hub->AdDelay)) return false;
    // Puts the last ad a full delay before time 0: with AdDelay 30 it becomes -30, so at time 0
    // the gap is already 30.
    hub->LastAdShownTime = -static_cast<float>(hub->AdDelay);
    if (!rows.text("shareLink", "urlFB", hub->ShareUrl)) return false;

    std::vector<int32_t> pages;
    {
        // Goes into the slots AdInPages already has. A shorter list leaves the remaining slots as
        // they were; a longer one fills every slot and then still counts as bad, so nothing after
        // this row is read.
        auto v = rows.get("AdIn", "pages");
        if (!v) return false;
        if (!parseIntList(*v, pages)) return rows.bad("AdIn", "pages", *v, "a list of whole numbers");
        for (size_t i = 0; i < pages.size() && i < hub->AdInPages.size(); ++i) hub->AdInPages[i] = pages[i];
        if (pages.size() > hub->AdInPages.size())
            return rows.bad("AdIn", "pages", *v, "a list of at most six numbers");
    }

    // This row may be absent. The attribute is tested first, which is why v is used below without
    // a check; a malformed value still stops the reading before moregames.
    if (lr::XmlNode n = MainNode.child("Notification"); n && n.hasAttribute("pushcfg")) {
        auto v = rows.get("Notification", "pushcfg");
        std::string appId, senderId;
        if (!parsePushIds(*v, appId, senderId))
            return rows.bad("Notification", "pushcfg", *v, "two ids joined by '_'");
        storePushIds(appId, senderId);
    }

    MoreGamesNode = MainNode.child("moregames");
    if (MoreGamesNode) {
        // The lists are cleared only when the document has moregames, so without that element the
        // hub keeps the tiles it had. Up to ten pictures are looked for, and a missing number is
        // skipped without an error.
        hub->MgImgLinkList.clear();
        for (int k = 1; k <= 10; ++k)
            if (auto v = MoreGamesNode.attribute("mgImgLink" + std::to_string(k)))
                hub->MgImgLinkList.push_back(*v);
        // A missing link moves the later ones forward: tile k then opens the link meant for k + 1.
        hub->MgLinkToList.clear();
        for (size_t k = 1; k <= hub->MgImgLinkList.size(); ++k)
            if (auto v = MoreGamesNode.attribute("mgLinkto" + std::to_string(k)))
                hub->MgLinkToList.push_back(*v);
        // One empty slot per picture link. The list must be sized before DownloadImg starts, which
        // gives up when its index has no slot.
        hub->MgImgList.assign(hub->MgImgLinkList.size(), nullptr);
        Log::info("---- allcomman.xml moregames: " + std::to_string(hub->MgImgLinkList.size()) +
                  " pictures, " + std::to_string(hub->MgLinkToList.size()) + " links");
        NextMGIndex = 0;
        if (!hub->MgImgLinkList.empty()) StartCoroutine(DownloadImg(hub->MgImgLinkList[0], 0));
    }
    return true;
}

bool XMLReader::ReadMenuAdXmlData() {
    AdManager* hub = AdManager::instance.get();
    if (!hub) return false;
    const std::string file =
        fileOf(hub->MenuAdUrl.empty() ? AdManager::categoryPath(hub->Game_Category) : hub->MenuAdUrl);
    if (!MainMenuAdNode) {
        Log::error("---------- " + file + ": the root element is not games; nothing is read");
        return false;
    }
    const Rows rows{file, MainMenuAdNode};
    const std::string& id = lr::Application::identifier();
    lr::XmlNode app = MainMenuAdNode.child(id);
    std::string element = id;
    std::optional<PushIds> ids;
    if (app) {
        // Push ids come only from the app's own element, never from "common".
        if (app.hasAttribute("pushcfg")) {
            auto v = rows.of(app, id, "pushcfg");
            PushIds read;
            if (!parsePushIds(*v, read.first, read.second))
                return rows.bad(id, "pushcfg", *v, "two ids joined by '_'");
            ids = std::move(read);
        }
    } else {
        app = MainMenuAdNode.child("common");
        element = "common";
    }
    if (!app) {
        Log::error("---------- " + file + ": neither " + id + " nor common is there; nothing is read");
        return false;
    }
    // The row is the chosen element, not a child of the root.
    auto read = [&](const char* attribute, std::string& field) {
        auto v = rows.of(app, element, attribute);
        if (v) field = *v;
        return v.has_value();
    };
    const bool complete = read("mimg", hub->MenuAdImgLink) && read("linkto", hub->MenuAdLinkTo) &&
                          read("MgLink", hub->MgLink) && read("exitLink", hub->ExitLink);
    // The push ids read above are in either way; the push service starts only after a
    // complete row.
    if (ids || complete) StartCoroutine(SettlePush(std::move(ids), complete));
    if (!complete) return false;
    if (WebViewController* web = WebViewController::instance.get()) web->LoadDummyUrls();
    if (!hub->MenuAdImgLink.empty()) StartCoroutine(LoadMenuAd());
    return true;
}

lr::Coroutine XMLReader::SettlePush(std::optional<PushIds> ids, bool init) {
    // Both documents may carry push ids; this app's own, in the category document, are the
    // ones that stay, however the two transfers finish. Only they wait for the common one;
    // the links and the menu advert do not.
    co_await lr::WaitUntil{[this] { return commonSettled_; }};  // bounded by the common transfer's time-out
    if (ids) storePushIds(ids->first, ids->second);
    if (init) initPush();
}

// ---- Pictures --------------------------------------------------------------------------------

lr::Coroutine XMLReader::LoadMenuAd() {
    AdManager* hub = AdManager::instance.get();
    if (!hub) co_return;
    const std::string url = hub->MenuAdImgLink;
    lr::HttpResponse r = co_await lr::HttpGet(nullptr, url, PictureTransfer);
    std::string why;
    std::shared_ptr<lr::Texture> tex = acceptPicture(r, why);
    if (!tex) {
        Log::info("menuAd not loaded=" + why);
        co_return;
    }
    hub = AdManager::instance.get();
    if (!hub) co_return;
    hub->menuAdImg = tex;
    if (MenuAdPage* page = MenuAdPage::instance.get()) page->SetMenuAdTexture();
    // On a first start the gift is on screen, and the menu opens when it closes instead.
    if (!WelcomeGiftPage::IsOnScreen() &&
        (lr::PlayerPrefs::GetString(StoredKeys::IsGotWelcomeGift, "false") == "true" ||
         lr::PlayerPrefs::current().unreadable()))
        hub->StartCoroutine(hub->OpenMenuScene(0.0f, true));
}

// Finds another slot with the same link whose picture has already loaded, or gives -1. With links
// a, b, a and slot 0 loaded, index 2 gives 0; if slot 0 failed, its picture is null, so index 2
// gets -1 and downloads again.
int XMLReader::IsFoundMGLink(int Index) {
    AdManager* hub = AdManager::instance.get();
    if (!hub || Index < 0) return -1;
    const auto& links = hub->MgImgLinkList;
    const auto& pics = hub->MgImgList;
    if (static_cast<size_t>(Index) >= links.size()) return -1;
    for (size_t j = 0; j < links.size() && j < pics.size(); ++j)
        if (static_cast<int>(j) != Index && links[j] == links[static_cast<size_t>(Index)] && pics[j])
            return static_cast<int>(j);
    return -1;
}

lr::Coroutine XMLReader::DownloadImg(std::string url, int Index) {
    AdManager* hub = AdManager::instance.get();
    if (!hub || Index < 0 || static_cast<size_t>(Index) >= hub->MgImgList.size()) co_return;
    const int j = IsFoundMGLink(Index);
    NextMGIndex = Index + 1;
    if (j != -1) {
        hub->MgImgList[static_cast<size_t>(Index)] = hub->MgImgList[static_cast<size_t>(j)];
    } else {
        lr::HttpResponse r = co_await lr::HttpGet(nullptr, url, PictureTransfer);
        hub = AdManager::instance.get();
        if (!hub || static_cast<size_t>(Index) >= hub->MgImgList.size()) co_return;
        // The chain goes on whatever came back; a picture that did not arrive leaves its slot empty.
        std::string why;
        hub->MgImgList[static_cast<size_t>(Index)] = acceptPicture(r, why);
        if (!hub->MgImgList[static_cast<size_t>(Index)])
            Log::warning("---- more-games picture " + std::to_string(Index) + " not loaded: " + why);
    }
    const size_t next = static_cast<size_t>(NextMGIndex);
    if (next < hub->MgLinkToList.size() && next < hub->MgImgLinkList.size())
        StartCoroutine(DownloadImg(hub->MgImgLinkList[next], NextMGIndex));
    LCMoreGames* panel = LCMoreGames::instance.get();
    if (panel && !panel->IsCreatedMGList && next >= hub->MgImgList.size())
        panel->CreateMGList(static_cast<int>(hub->MgImgList.size()));
}
