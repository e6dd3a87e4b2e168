// "save picture": the ride's picture, with its distance and records, in the pictures folder the
// desktop names, and a toast that says where.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RecordsFixture.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "game/shared/TempDir.h"

using namespace lr;
using lr::test::shown;
namespace fs = std::filesystem;

namespace {

/// HOME and XDG_CONFIG_HOME pointed into a folder of the test's own, put back after.
struct Home {
    TempDir dir;
    std::string oldHome, oldConfig;
    bool hadConfig;
    Home() {
        oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        hadConfig = std::getenv("XDG_CONFIG_HOME") != nullptr;
        if (hadConfig) oldConfig = std::getenv("XDG_CONFIG_HOME");
        setenv("HOME", dir.path.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    ~Home() {
        setenv("HOME", oldHome.c_str(), 1);
        if (hadConfig) setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    }
    void dirs(const std::string& line) {
        fs::create_directories(dir.path / ".config");
        std::ofstream(dir.path / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                               << line << "\n";
    }
};

TEST(Pictures, TheFolderIsTheOneTheDesktopNames) {
    Home home;
    const std::string h = home.dir.path.string();
    struct Case {
        const char* line;  // of user-dirs.dirs; "" for no file
        std::string folder;
    };
    const Case cases[] = {
        {"", h + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", h + "/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/\"", h + "/Pictures"},       // the home itself: none set
        {"XDG_PICTURES_DIR=\"Pictures\"", h + "/Pictures"},     // relative: ignored
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", h + "/Pictures"},  // not $HOME
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"", h + "/Pictures"},  // nothing is run or expanded
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", h + "/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::error_code ec;
        fs::remove_all(home.dir.path / ".config", ec);
        if (*c.line) home.dirs(c.line);
        EXPECT_EQ(Application::picturesDirectory(), c.folder);
    }
}

// A crash, its results page, and the page's own button: the picture lands in the pictures
// folder at 1280x720 and a toast names the place.
TEST(Pictures, SavePictureOnTheResultsPageWritesThePictureAndSaysWhere) {
    Home home;
    home.dirs("XDG_PICTURES_DIR=\"$HOME/Shots\"");
    lr::test::RecordsRace race;
    std::vector<std::string> toasts;
    auto previous = Application::setToastSink([&](const std::string& t) { toasts.push_back(t); });
    UIcontrol* hud = race.loadAndStart();
    ASSERT_TRUE(race.crashNow());
    ASSERT_TRUE(race.until([&] { return shown(hud->Levelcompleteset); }, 10.0));
    ASSERT_TRUE(race.ui->click("Savepicture"));
    Application::setToastSink(previous);

    const std::string saved = Resultsrecords::Obj->savedPicture();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(fs::path(saved).parent_path(), home.dir.path / "Shots");
    EXPECT_EQ(fs::path(saved).extension(), ".png");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "Picture saved to ~/Shots/" + fs::path(saved).filename().string());

    std::ifstream in(saved, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto picture = Texture::decode(bytes.data(), bytes.size(), &why);
    ASSERT_TRUE(picture) << why;
    EXPECT_EQ(picture->width(), 1280);
    EXPECT_EQ(picture->height(), 720);
    // The words are printed over the road: white and gold pixels along the bottom band.
    int bright = 0;
    for (int y = 520; y < 720; ++y)
        for (int x = 0; x < 1280; x += 2) bright += picture->pixel(x, y).r > 0.9f;
    EXPECT_GT(bright, 500) << "the distance and the records are on it";

    // A second picture of the same ride keeps the first.
    ASSERT_TRUE(race.ui->click("Savepicture"));
    EXPECT_NE(Resultsrecords::Obj->savedPicture(), saved);
    EXPECT_TRUE(fs::exists(saved));
}

}  // namespace
