/*
 * Checks what XmlDocument makes of small texts: the order and decoding of nodes, the answers for
 * things that are absent, and the error text for input that cannot be parsed. Parsing yields a
 * document that tests false on failure, and nodes are then reached by name from it or from its
 * root. A lookup that finds nothing gives an empty node or attribute, so calls can be chained
 * without a check at each step.
 */
#include "engine/net/Xml.h"

#include <gtest/gtest.h>

using namespace lr;

namespace {

// The text begins with a UTF-8 byte order mark, which must not disturb parsing.
TEST(Xml, ReadsElementsAttributesAndTextInDocumentOrder) {
    const char* text =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
        "<GameData>\n"
        "  <PopUpLvls RateInLvls=\"3_6_10\" ShareInLvls=\"4\"/>\n"
        "  <!-- a comment is not a child -->\n"
        "  <Desc RateDesc=\"Like it? Rate &amp; win!\"/>\n"
        "  <moregames mgImgLink1=\"a.png\" mgImgLink3=\"c.png\"/>\n"
        "  <Note>plain <![CDATA[ignored second part]]></Note>\n"
        "  <Desc RateDesc=\"second\"/>\n"
        "</GameData>";
    std::string err;
    auto doc = XmlDocument::parse(text, &err);
    ASSERT_TRUE(doc) << err;
    XmlNode root = doc->child("GameData");
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "GameData");

    EXPECT_EQ(root.child("PopUpLvls").attribute("RateInLvls"), "3_6_10");
    EXPECT_EQ(root.child("Desc").attribute("RateDesc"), "Like it? Rate & win!")
        << "first of the name, decoded";
    // Only the first piece of text is returned, with its trailing blank kept; the CDATA section
    // after it is a separate piece.
    EXPECT_EQ(root.child("Note").text(), "plain ");

    std::vector<std::string> names;
    // The comment in the source adds no entry, and the repeated Desc appears twice, in its own
    // places.
    for (auto& c : root.children()) names.push_back(c.name());
    EXPECT_EQ(names, (std::vector<std::string>{"PopUpLvls", "Desc", "moregames", "Note", "Desc"}));
    EXPECT_EQ(root.children("Desc").size(), 2u);

    auto attrs = root.child("moregames").attributes();
    ASSERT_EQ(attrs.size(), 2u);
    EXPECT_EQ(attrs[1], (std::pair<std::string, std::string>{"mgImgLink3", "c.png"}));
    EXPECT_FALSE(root.child("moregames").hasAttribute("mgImgLink2"));
}

TEST(Xml, MissingPiecesAreEmptyAndSafeToChain) {
    auto doc = XmlDocument::parse("<games><common mimg=\"\"/></games>");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->child("GameData")) << "the root under another name";
    // The first lookup already fails, so the second runs on an empty node and must give another
    // empty node.
    XmlNode none = doc->root().child("com.lanerush.game").child("deeper");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.name(), "");
    EXPECT_FALSE(none.attribute("pushcfg"));
    EXPECT_TRUE(none.children().empty());
    EXPECT_EQ(doc->root().child("common").attribute("mimg"), "") << "present but empty is not absent";
}

TEST(Xml, UnparsableDocumentsNameOffsetAndReason) {
    struct Case {
        const char* text;
        size_t offset;
    };
    // Offsets count bytes from 0. In the mismatched case the two start tags fill 0 to 16 and "</"
    // takes 17 and 18, so 19 is where the wrong name begins. Blank or rootless text reports its
    // full length.
    const Case cases[] = {
        {"", 0},                               // nothing at all
        {"   ", 3},                            // only blanks
        {"<GameData><Coins></GameData>", 19},  // mismatched end tag
        {"<GameData>", 9},                     // never closed
        {"<a b=1/>", 5},                       // unquoted attribute
        {"just words", 10},                    // text without a root
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string err;
        EXPECT_FALSE(XmlDocument::parse(c.text, &err));
        EXPECT_EQ(err.rfind("offset ", 0), 0u) << err;
        EXPECT_GT(err.size(), std::string("offset 0: ").size()) << "a description follows";
        // In "offset 19: ..." the colon is at 9, so two characters are taken from position 7,
        // giving "19".
        EXPECT_EQ(err.substr(7, err.find(':') - 7), std::to_string(c.offset)) << err;
    }
}

// The document still parses, but both references stay in the text exactly as written, whether the
// entity is internal or names an address.
TEST(Xml, DeclaredEntitiesAreNotExpandedOrFetched) {
    auto doc = XmlDocument::parse(
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"http://127.0.0.1:1/secret\"><!ENTITY y \"yyyy\">]><a>&x;&y;</a>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root().text(), "&x;&y;");
}

}  // namespace
