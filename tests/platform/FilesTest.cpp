/*
 * Checks reading and atomic writing of whole files against a real temporary folder. Every test
 * makes its own folder, writes or reads through Files, then looks at the contents and at the names
 * left in the folder, where a forgotten temporary would show. Failures are provoked with a folder
 * or plain file in the wrong place, and the message of the FileError is compared word for word.
 */
#include "platform/io/Files.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "helpers/TempFolder.h"

using platform::FileError;
using platform::Files;
using testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct TempFolder : testhelpers::TempFolder {
    TempFolder() : testhelpers::TempFolder("files-test") {}
};

// Sorted because directory_iterator gives entries in no particular order. Folders are listed too,
// but not what is inside them.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Files, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    TempFolder folder;
    const fs::path file = folder / "StreamingAssets" / "levels" / "best.json";  // folders made on demand
    const std::string longer(100000, 'x');
    // The length is given because the text contains a zero byte; without it the string would end
    // after the a.
    const std::string binary("a\0b\n\xff", 5);

    Files::WriteAtomic(file, longer);
    EXPECT_EQ(Files::ReadText(file), longer);
    Files::WriteAtomic(file, binary);  // shorter: nothing of the old contents may remain
    EXPECT_EQ(Files::ReadText(file), binary);
    Files::WriteAtomic(file, "");
    EXPECT_EQ(Files::ReadText(file), "");

    EXPECT_THAT(Names(file.parent_path()), ElementsAre("best.json"));
}

TEST(Files, FailedReadNamesThePath) {
    TempFolder folder;
    fs::create_directories(folder / "a folder");
    struct Case { fs::path path; const char* reason; };
    const Case cases[] = {
        {folder / "missing.json", "No such file or directory"},
        {folder / "a folder", "Is a directory"},
        {folder / "missing" / "deeper.json", "No such file or directory"},
    };
    for (const Case& c : cases) {
        try {
            Files::ReadText(c.path);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "read " << c.path << " without an error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot read " + c.path.string() + ": " + c.reason);
            EXPECT_EQ(e.path(), c.path);
        }
    }
}

TEST(Files, FailedWriteNamesThePathAndLeavesTheOldContents) {
    TempFolder folder;
    // A folder where the file should be: the rename over it fails after the temporary exists.
    fs::create_directories(folder / "taken" / "inside");
    // A plain file where a folder should be: the folder cannot be made.
    std::ofstream(folder / "plain") << "keep";

    // In the first case the parent folder exists and the replacement fails; in the second the
    // parent is a plain file, so it fails before there is a place to write to.
    struct Case { fs::path path; const char* reason; };
    const Case cases[] = {
        {folder / "taken", "Is a directory"},
        {folder / "plain" / "child.json", "Not a directory"},
    };
    for (const Case& c : cases) {
        try {
            Files::WriteAtomic(c.path, "new");
            ADD_FAILURE() << "wrote " << c.path << " without an error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot write " + c.path.string() + ": " + c.reason);
        }
    }
    EXPECT_THAT(Names(folder.path()), ElementsAre("plain", "taken"));  // no temporary left behind
    // The failed attempt to make a folder out of this file must not have removed or emptied it.
    EXPECT_EQ(Files::ReadText(folder / "plain"), "keep");
    EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside"));
}
