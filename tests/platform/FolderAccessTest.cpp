/*
 * Checks that CanCreateFilesIn says yes only for an existing folder where a file can actually be
 * made. The cases cover empty text, files, missing, system and read-only folders, and the test
 * also checks that the probe leaves no file behind.
 */
#include "platform/FolderAccess.h"
#include "platform/PathRules.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(FolderAccess, OnlyAFolderThatTakesANewFileCounts) {
    testsupport::TempDir dir;
    dir.Write("a file", "x");
    fs::create_directory(dir.Path() / "locked");
    fs::permissions(dir.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* name;
        std::wstring folder;
        bool writable;
    };
    const Case cases[] = {
        {"the empty text", L"", false},
        {"a writable folder", platform::FromNativePath(dir.Path().string()), true},
        {"the same with a separator at the end", platform::FromNativePath(dir.Path().string()) + L"/", true},
        {"a folder that is gone", dir.File("gone"), false},
        {"a file", dir.File("a file"), false},
        // Nobody can make a file here, not even the superuser.
        {"a system folder that takes no files", L"/proc", false},
        // The superuser writes into a folder whatever its mode bits say.
        {"a folder without write permission", dir.File("locked"), ::geteuid() == 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::CanCreateFilesIn(c.folder), c.writable);
    }
    // Write permission is restored so the temporary folder can be removed afterwards; the count
    // that follows then holds just the written file and the locked folder.
    fs::permissions(dir.Path() / "locked", fs::perms::owner_all);
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}
