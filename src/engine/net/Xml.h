#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace lr {

/// An element of a parsed document, or an empty node when a lookup found nothing
/// (every lookup on an empty node is empty too). Keeps its document alive. Main thread only.
class XmlNode {
  public:
    XmlNode() = default;

    explicit operator bool() const { return node_ != nullptr; }
    std::string name() const;
    /// The element's text content (its first text or CDATA child), empty when none.
    std::string text() const;

    /// First child element of that name, or an empty node.
    XmlNode child(std::string_view name) const;
    /// Child elements in document order (only those named `name` when it is not empty).
    std::vector<XmlNode> children(std::string_view name = {}) const;

    bool hasAttribute(std::string_view name) const;
    /// The attribute's value as written (entities decoded), or nothing when absent.
    std::optional<std::string> attribute(std::string_view name) const;
    /// Every attribute as (name, value), in document order.
    std::vector<std::pair<std::string, std::string>> attributes() const;

  private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node_struct* node)
        : doc_(std::move(doc)), node_(node) {}
    std::shared_ptr<const pugi::xml_document> doc_;
    pugi::xml_node_struct* node_ = nullptr;
};

/// A parsed XML document. Parsing never fetches anything: no external entities, no DTD.
class XmlDocument {
  public:
    /// The document, or nothing with `*error` set to "offset N: description".
    static std::optional<XmlDocument> parse(std::string_view text, std::string* error = nullptr);

    /// The root element.
    XmlNode root() const;
    /// The root element if it has this name, else an empty node.
    XmlNode child(std::string_view name) const;

  private:
    std::shared_ptr<const pugi::xml_document> doc_;
};

}  // namespace lr
