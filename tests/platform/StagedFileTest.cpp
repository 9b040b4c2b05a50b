/*
 * Checks that StagedFile writes under a temporary name, reads back its own writes, and appears
 * under the target name only at Commit. It also checks that it refuses to create or commit over an
 * existing target, raising EEXIST.
 */
#include "platform/StagedFile.h"
#include "platform/FileException.h"
#include "platform/PathRules.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

using platform::FileException;
using platform::StagedFile;
using testsupport::TempDir;

TEST(StagedFile, RenamesIntoPlaceButNeverOverAnExistingFile) {
    TempDir dir;
    const std::wstring target = dir.File("out.mdb");
    {
        StagedFile file;
        file.Create(target);
        file.WriteAt(4, "data", 4);
        char back[8] = {1, 1, 1, 1};
        // Writing at offset 4 on a fresh file leaves bytes 0-3 as zeros, so an eight-byte read
        // returns zeros then "data" and overwrites the ones in back.
        EXPECT_EQ(file.ReadAt(0, back, sizeof back), 8u);
        EXPECT_EQ(std::string(back, 8), std::string("\0\0\0\0data", 8));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.mdb"));
        file.Commit();
    }
    EXPECT_EQ(testsupport::ReadWholeFile(dir.Path() / "out.mdb"), std::string("\0\0\0\0data", 8));

    StagedFile again;
    try {
        again.Create(target);
        ADD_FAILURE() << "created over an existing file";
    } catch (const FileException& e) {
        EXPECT_EQ(e.Error(), EEXIST);
    }

    // The target appears while the file is being written: the commit fails
    // and what was written stays under the temporary name.
    const std::wstring late = dir.File("late.mdb");
    StagedFile staged;
    staged.Create(late);
    staged.WriteAt(0, "mine", 4);
    dir.Write("late.mdb", "theirs");
    try {
        staged.Commit();
        ADD_FAILURE() << "committed over an existing file";
    } catch (const FileException& e) {
        EXPECT_EQ(e.Error(), EEXIST);
    }
    // Discard after the failed commit still leaves the temporary file holding "mine", which the
    // last check reads through TemporaryPath.
    staged.Discard();
    EXPECT_EQ(testsupport::ReadWholeFile(dir.Path() / "late.mdb"), "theirs");
    EXPECT_EQ(testsupport::ReadWholeFile(platform::ToNativePath(staged.TemporaryPath())), "mine");
}
