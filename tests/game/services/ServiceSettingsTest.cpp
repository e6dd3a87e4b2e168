/*
 * Checks how the service settings are read, from both sides. The file at the default path must
 * load and hold values of the expected shape, while a table of broken texts must each be refused
 * with a message naming the file and, where there is one, the field. Loading from a path and
 * parsing from text both answer with a bool and fill an error string on refusal.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "services/ServiceSettings.h"

using namespace lr::services;

namespace {

TEST(ServiceSettings, TheShippedFileReads) {
    ServiceSettings s;
    std::string err;
    // Stops the test on failure, since the checks after it would only be looking at settings that
    // were never filled.
    ASSERT_TRUE(ServiceSettings::load(ServiceSettings::defaultPath(), s, err)) << err;
    EXPECT_EQ(s.packageIdentifier, "com.lanerush.game");
    EXPECT_EQ(s.leaderboards.achievementIds.size(), 10u);
    for (auto& id : s.leaderboards.achievementIds) EXPECT_EQ(id.size(), 18u) << id;
    for (const char* category : {"Driving", "Simulation", "Racing", "Casual", "Match3", "Other"})
        EXPECT_EQ(s.push.appIds[category].size(), 36u) << category;
    EXPECT_FALSE(s.ads.mediationAppKey.empty());
    EXPECT_FALSE(s.links.share.empty());
}

TEST(ServiceSettings, BadInputNamesTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* error;  // start of the message
    };
    const Case cases[] = {
        {"{", "settings.json: not valid JSON at byte"},
        // A number too large for a double is thrown as another kind of error than bad syntax.
        {R"({"ads": {"fillRates": {"display": 1e999}}})", "settings.json: not valid JSON ("},
        {"[1]", "settings.json: expected an object at the top"},
        {R"({"packageIdentifier": ""})", "settings.json: packageIdentifier: must not be empty"},
        {R"({"ads": 3})", "settings.json: ads: expected an object"},
        {R"({"ads": {"fillRates": {"display": 1.5}}})",
         "settings.json: ads.fillRates.display: expected a number from 0 to 1, found 1.5"},
        {R"({"ads": {"closeButtonDelaySeconds": 5}})", "settings.json: ads.closeButtonDelaySeconds"},
        {R"({"ads": {"mediationAppKey": 12}})", "settings.json: ads.mediationAppKey: expected a string"},
        {R"({"push": {"appIds": {"Racing": null}}})", "settings.json: push.appIds.Racing: expected a string"},
        {R"({"leaderboards": {"achievementIds": ["a", 2]}})",
         "settings.json: leaderboards.achievementIds[1]"},
        {R"({"leaderboards": {"achievementIds": ["1","2","3","4","5","6","7","8","9","10","11"]}})",
         "settings.json: leaderboards.achievementIds: at most 10"},
    };
    for (auto& c : cases) {
        ServiceSettings s;
        // A marker set before the parse: a refused text that had already written its own
        // packageIdentifier, or cleared the old one, would lose it.
        s.packageIdentifier = "untouched";
        std::string err;
        EXPECT_FALSE(ServiceSettings::parse(c.text, "settings.json", s, err)) << c.text;
        // Searching backwards from position 0 can only match at the very start, so a case may give
        // just the beginning of its message and leave out details such as the byte offset.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.text << " -> " << err;
        EXPECT_EQ(s.packageIdentifier, "untouched") << "nothing is half read";
    }
    ServiceSettings s;
    std::string err;
    const std::string missing =
        (std::filesystem::temp_directory_path() / "lanerush-no-such-settings.json").string();
    EXPECT_FALSE(ServiceSettings::load(missing, s, err));
    EXPECT_EQ(err, missing + ": cannot be read");
}

}  // namespace
