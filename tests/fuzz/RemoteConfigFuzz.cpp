// The configuration documents come from a server: whatever they hold, reading them into the
// hub must neither crash nor hang, and a bad row only stops the reading.
#include <string>

#include "engine/core/Engine.h"
#include "engine/net/Xml.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/XMLReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        lr::Log::setSink([](lr::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto doc = lr::XmlDocument::parse(text, &error);
    if (!doc) return 0;

    lr::Runtime rt;
    lr::GameObject* hubObj = lr::GameObject::Create("AdManager");
    hubObj->AddComponent<AdManager>();
    lr::GameObject* readerObj = lr::GameObject::Create("XMLReader");
    readerObj->SetActive(false);  // no downloads: only the reading is under test
    XMLReader* reader = readerObj->AddComponent<XMLReader>();
    reader->MainNode = doc->child("GameData");
    if (reader->MainNode) reader->ReadAllCommonXmlData();
    reader->MainMenuAdNode = doc->child("games");
    if (reader->MainMenuAdNode) reader->ReadMenuAdXmlData();
    return 0;
}
