#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "e2e/hostile/Run.h"

namespace {

using namespace hostile;

// Whatever --script names, the program answers at once: status 2 and a line naming the file
// and what is wrong with it. Nothing is read into memory first, nothing waits for a writer.
TEST(HostileScript, AnythingButAPlainFileOfSaneSizeIsRefusedWithStatusTwo) {
    TempDir tmp;
    const fs::path fifo = tmp.path / "pipe", folder = tmp.path / "folder", huge = tmp.path / "huge.txt",
                   over = tmp.path / "over.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    std::ofstream(huge).close();
    fs::resize_file(huge, 3ull << 30);  // sparse: three gigabytes that take no disk
    // Just past the limit, made of good lines: only the size is wrong with it.
    {
        std::ofstream o(over);
        const std::string line = "1.0 click Nothing\n";
        for (size_t n = 0; n <= (size_t(8) << 20) / line.size(); ++n) o << line;
    }
    struct Row {
        fs::path file;
        const char* says;
    };
    const Row rows[] = {
        {"/dev/zero", "must be a plain file, and this is a device"},
        {fifo, "must be a plain file, and this is a pipe"},
        {folder, "must be a plain file, and this is a folder"},
        {huge, "larger than 8 MB"},
        {over, "larger than 8 MB"},
        {tmp.path / "missing.txt", "cannot open the input script"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.string());
        Outcome r = run(tmp.path,
                        {"--headless", "--seconds", "5", "--data-dir", (tmp.path / "data").string(),
                         "--script", row.file.string()},
                        30);
        EXPECT_EQ(r.rc, 2) << r.err;
        EXPECT_NE(r.err.find("lanerush: --script: " + row.file.string() + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
