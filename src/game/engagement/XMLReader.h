#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Xml.h"

namespace lr {
class Texture;
}

/// The remote configuration reader. At its first activation it fetches the common document
/// and the category document side by side and copies their values into the hub, replacing
/// its built-in values for the rest of the run; then it downloads the menu advert and the
/// more-games pictures. Nothing is stored: every start fetches again. Transfers run on the
/// runtime's HTTP client and never block a frame. Main thread only.
class XMLReader : public lr::Behaviour {
  public:
    static lr::Ref<XMLReader> instance;

    lr::XmlNode MainNode;        // "GameData" of the common document
    lr::XmlNode MainMenuAdNode;  // "games" of the category document
    lr::XmlNode MoreGamesNode;   // "moregames" of the common document
    int32_t NextMGIndex = 0;     // the next more-games picture slot to fill

    /// Bounds of every transfer: a stuck or hostile server can hold neither a routine nor
    /// memory for ever. Running over either is a transfer error.
    lr::HttpOptions DocumentTransfer{20.0, 8.0, 512u * 1024u};
    lr::HttpOptions PictureTransfer{30.0, 8.0, 4u * 1024u * 1024u};
    /// Decoded pixels the remote pictures of a run hold together (4 bytes each): room for a
    /// full-HD menu advert and ten tiles of 768x768. A few kilobytes of download can decode
    /// to a picture of 64 MB, so each one is counted from its header before it is decoded,
    /// and one that would take the total past this is refused.
    static constexpr uint64_t kPicturePixelBudget = uint64_t(8) << 20;
    /// Pixels of the remote pictures taken so far (a reused picture counts once).
    uint64_t PicturePixels() const { return picturePixels_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    lr::Coroutine LoadAllCommonXML();
    lr::Coroutine LoadMenuAdXML();
    /// Copies the common document's rows into the hub in their fixed order; stops at the
    /// first missing or unreadable row. False when it stopped early.
    bool ReadAllCommonXmlData();
    /// Copies the category document's row for this app (or "common"); false when it stopped.
    bool ReadMenuAdXmlData();
    lr::Coroutine LoadMenuAd();
    /// Fills more-games picture slot `Index` (reusing an equal link's picture), then starts
    /// the next slot.
    lr::Coroutine DownloadImg(std::string url, int Index);
    /// Lowest other slot with the same picture link whose picture has arrived; -1 if none.
    int IsFoundMGLink(int Index);

  private:
    /// A downloaded picture within the limits, decoded and counted; null, with the reason in
    /// `why`, for a transfer error, anything but a PNG or JPEG, or a picture over the limits.
    std::shared_ptr<lr::Texture> acceptPicture(const lr::HttpResponse& r, std::string& why);

    uint64_t picturePixels_ = 0;
    using PushIds = std::pair<std::string, std::string>;  // application id, sender id
    /// Once the common document has been dealt with: stores the category's push ids (when
    /// it has them) and, with `init`, starts the push service.
    lr::Coroutine SettlePush(std::optional<PushIds> ids, bool init);

    // The two documents arrive in either order, and each is read as it comes. The category's
    // push ids and the push start wait for the common document, so they never depend on which
    // transfer happened to finish first.
    bool commonSettled_ = false;
};
