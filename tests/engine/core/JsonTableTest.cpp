// The shared table reader: what each field reader accepts, and that a complaint names the
// file and the field while leaving the output untouched.
#include <gtest/gtest.h>

#include "engine/core/JsonTable.h"

namespace {

using json = lr::JsonTable::json;

TEST(JsonTableTest, RequiredFieldsNameTheFileAndFieldAndLeaveTheOutputAlone) {
    struct Case {
        const char* doc;
        const char* error;  // empty: accepted
        int expect;
    };
    const Case cases[] = {
        {R"({"n": 7})", "", 7},
        {R"({})", "t.json: row.n: missing", -1},
        {R"({"n": 7.5})", "t.json: row.n: expected a whole number, found 7.5", -1},
        {R"({"n": 11})", "t.json: row.n: expected a whole number from 0 to 10, found 11", -1},
        {R"({"n": -1})", "t.json: row.n: expected a whole number from 0 to 10, found -1", -1},
        // Past the signed 64-bit range: must not wrap round into the allowed one.
        {R"({"n": 18446744073709551615})", "t.json: row.n: expected a whole number from 0 to 10", -1},
    };
    for (const Case& c : cases) {
        std::string error;
        // The table puts its complaints into this string, so the string has to be declared first
        // and outlive the table.
        lr::JsonTable t{"t.json", error};
        // Starts at -1, outside the allowed 0 to 10, so a refused row that wrote to it would show.
        int out = -1;
        const bool ok = t.integer(json::parse(c.doc), "row", "n", 0, 10, out);
        EXPECT_EQ(ok, *c.error == 0) << c.doc;
        // Searching backwards from position 0 makes this a starts-with check, so the 64-bit row
        // need not spell out the value found.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.doc << " -> " << error;
        EXPECT_EQ(out, c.expect) << c.doc;
    }
}

TEST(JsonTableTest, ColoursNumbersAndTheOptionalReaders) {
    std::string error;
    lr::JsonTable t{"t.json", error};
    uint32_t rgb = 0;
    EXPECT_TRUE(t.colour(json("#E53935"), "c", rgb));
    EXPECT_EQ(rgb, 0xe53935u);
    // In turn: no hash sign, five digits instead of six, a digit that is not hexadecimal, and a
    // number where a string is due.
    for (const char* bad : {"\"e53935\"", "\"#e5393\"", "\"#e5393g\"", "12"}) {
        rgb = 1;
        EXPECT_FALSE(t.colour(json::parse(bad), "c", rgb)) << bad;
        EXPECT_EQ(rgb, 1u);
        EXPECT_EQ(error.rfind("t.json: c: expected a colour", 0), 0u) << error;
    }

    float f = 3.0f;
    // NaN is not JSON, so this parse, told not to throw, returns a discarded value; the reader has
    // to refuse something that is not even an object.
    EXPECT_FALSE(t.number(json::parse(R"({"x": NaN})", nullptr, false), "", "x", 0, 1, f));
    // 1e39 fits a double but is beyond the largest float, about 3.4e38. The message still shows
    // 1e+39, the value before any narrowing.
    EXPECT_FALSE(t.number(json::parse(R"({"x": 1e39})"), "", "x", 0, 1, f));
    EXPECT_EQ(error, "t.json: x: expected a number from 0 to 1, found 1e+39");
    EXPECT_EQ(f, 3.0f);
    // As a double, 1.9 lies slightly above 1.9f, which is about 1.89999998. A plain comparison in
    // double would refuse the bound itself, while 1.9001 below must still fail.
    EXPECT_TRUE(t.number(json::parse(R"({"x": 1.9})"), "", "x", 1.2f, 1.9f, f)) << "a bound is inside";
    EXPECT_EQ(f, 1.9f);
    EXPECT_FALSE(t.number(json::parse(R"({"x": 1.9001})"), "", "x", 1.2f, 1.9f, f));

    const json obj = json::parse(R"({"s": "", "list": ["a", 2], "o": 4})");
    std::string s = "kept";
    EXPECT_TRUE(t.optText(obj, "p", "absent", s));
    EXPECT_EQ(s, "kept");
    EXPECT_TRUE(t.optText(obj, "p", "s", s));
    EXPECT_EQ(s, "") << "an optional text may be empty";
    EXPECT_FALSE(t.text(obj, "p", "s", s)) << "a required text may not";
    std::vector<std::string> list{"kept"};
    // The first entry is a good string, yet the list keeps its old single element: one bad entry
    // refuses the whole list.
    EXPECT_FALSE(t.optTexts(obj, "p", "list", list));
    EXPECT_EQ(error, "t.json: p.list[1]: expected a string, found 2");
    EXPECT_EQ(list.size(), 1u);
    // Begins non-null to show that a refused object sets the pointer to null, unlike the other
    // readers here, which leave their output as it was.
    const json* o = &obj;
    EXPECT_FALSE(t.optObject(obj, "p", "o", o));
    EXPECT_EQ(o, nullptr);
}

TEST(JsonTableTest, ParseAndReadFileSayWhatWentWrong) {
    std::string error;
    lr::JsonTable t{"t.json", error};
    json doc;
    EXPECT_FALSE(t.parse("{\"a\": ", doc));
    EXPECT_EQ(error.rfind("t.json: not valid JSON at byte", 0), 0u) << error;
    std::string text = "kept";
    EXPECT_FALSE(lr::readTextFile("no-such-folder/t.json", text, error));
    EXPECT_EQ(error, "no-such-folder/t.json: cannot be read");
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(lr::fileNameOf("a/b/c.json"), "c.json");
    EXPECT_EQ(lr::fileNameOf("c.json"), "c.json");
}

}  // namespace
