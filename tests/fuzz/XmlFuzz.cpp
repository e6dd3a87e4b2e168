// Remote documents are outside input: parsing and walking any text must be safe.
#include <string>

#include "engine/net/Xml.h"

namespace {
void walk(const lr::XmlNode& node, int depth) {
    if (depth > 64) return;
    (void)node.text();
    for (const auto& child : node.children()) walk(child, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto doc = lr::XmlDocument::parse(text, &error);
    if (doc) walk(doc->root(), 0);
    return 0;
}
