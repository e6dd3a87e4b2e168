/*
 * Gives read-only, name-based access to XML parsed by pugixml. Parsing builds a tree held by a
 * shared pointer, and each node handed out pairs a copy of that pointer with pugixml's raw node
 * pointer, so a node stays valid after its XmlDocument is gone. Lookups compare names exactly and
 * answer a missing node or name with an empty result, so calls can be chained without checks in
 * between.
 */
#include "engine/net/Xml.h"

#include <pugixml.hpp>

namespace lr {

std::string XmlNode::name() const {
    return node_ ? pugi::xml_node(node_).name() : std::string();
}

std::string XmlNode::text() const {
    return node_ ? pugi::xml_node(node_).text().get() : std::string();
}

XmlNode XmlNode::child(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node c : pugi::xml_node(node_).children())
        if (c.type() == pugi::node_element && name == c.name()) return XmlNode(doc_, c.internal_object());
    return {};
}

std::vector<XmlNode> XmlNode::children(std::string_view name) const {
    std::vector<XmlNode> out;
    if (!node_) return out;
    // Text, comments and other non-element nodes are passed over even when `name` is empty.
    for (pugi::xml_node c : pugi::xml_node(node_).children())
        if (c.type() == pugi::node_element && (name.empty() || name == c.name()))
            out.push_back(XmlNode(doc_, c.internal_object()));
    return out;
}

bool XmlNode::hasAttribute(std::string_view name) const {
    return attribute(name).has_value();
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
    if (!node_) return std::nullopt;
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes())
        if (name == a.name()) return std::string(a.value());
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> XmlNode::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!node_) return out;
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

std::optional<XmlDocument> XmlDocument::parse(std::string_view text, std::string* error) {
    auto doc = std::make_shared<pugi::xml_document>();
    // pugixml skips DOCTYPE declarations and knows only the five predefined entities and
    // character references: a document cannot reach outside itself or grow by expansion.
    pugi::xml_parse_result res = doc->load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!res) {
        if (error) *error = "offset " + std::to_string(res.offset) + ": " + res.description();
        return std::nullopt;
    }
    // Input can parse without yielding an element, so this is checked apart from the parse result;
    // root() relies on it.
    if (!doc->document_element()) {
        if (error) *error = "offset 0: no root element";
        return std::nullopt;
    }
    XmlDocument out;
    out.doc_ = std::move(doc);
    return out;
}

XmlNode XmlDocument::root() const {
    if (!doc_) return {};
    // The raw pointer points into the tree that doc_ owns, so the two must be handed on together.
    return XmlNode(doc_, doc_->document_element().internal_object());
}

XmlNode XmlDocument::child(std::string_view name) const {
    XmlNode r = root();
    return (r && r.name() == name) ? r : XmlNode();
}

}  // namespace lr
