/*
 * Exercises File against real files in a temporary folder. It covers reads that stop short at the
 * end, exclusive holding of an open file both within this process and across processes, refused
 * opens with their errno, and exceptions that carry the path and errno when a closed file is used
 * or a seek is invalid.
 */
#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/PathRules.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>

using platform::File;
using platform::FileException;
using testsupport::TempDir;

TEST(File, ReadsSequentiallyAndPositionallyWithShortReadsAtTheEnd) {
    TempDir dir;
    const std::wstring path = dir.Write("t.dbf", "0123456789");
    File file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.GetLength(), 10u);

    char buffer[8] = {};
    EXPECT_EQ(file.Seek(6), 6u);
    EXPECT_EQ(file.Read(buffer, 8), 4u); // only four bytes remain
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.Read(buffer, 8), 0u); // at the end: nothing, no error

    EXPECT_EQ(file.ReadAt(2, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(file.GetPosition(), 10u); // positional reads leave the position alone
    // An offset far beyond the end reads nothing rather than raising.
    EXPECT_EQ(file.ReadAt(1ull << 62, buffer, 3), 0u);
}

TEST(File, SecondOpenOfAHeldFileFailsUntilTheFirstCloses) {
    TempDir dir;
    const std::wstring path = dir.Write("t.dbf", "x");
    File first;
    File second;
    ASSERT_TRUE(first.Open(path));
    EXPECT_FALSE(second.Open(path));
    // EBUSY, rather than a generic failure, tells the caller that another File in this same
    // process holds the path.
    EXPECT_EQ(second.LastOpenError(), EBUSY);
    first.Close();
    EXPECT_TRUE(second.Open(path));
}

TEST(File, AnotherProcessCannotLockAHeldFile) {
    TempDir dir;
    const std::wstring path = dir.Write("t.dbf", "x");
    // flock with -n fails at once instead of waiting when the lock is taken, so its exit status
    // shows whether File's hold is visible to another process.
    const std::string command = "flock -n '" + platform::ToNativePath(path) + "' true";
    {
        File file;
        ASSERT_TRUE(file.Open(path));
        EXPECT_NE(std::system(command.c_str()), 0);
    }
    // Leaving the scope destroys the File, and its lock must be gone by then.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(File, OpenRefusesMissingFilesAndFolders) {
    TempDir dir;
    File file;
    EXPECT_FALSE(file.Open(dir.File("missing.dbf")));
    EXPECT_EQ(file.LastOpenError(), ENOENT);
    EXPECT_FALSE(file.Open(platform::FromNativePath(dir.Path().string())));
    EXPECT_EQ(file.LastOpenError(), EISDIR);
    EXPECT_FALSE(file.IsOpen());
}

TEST(File, OperationsOnAClosedFileRaiseWithPathAndErrno) {
    File file;
    char byte = 0;
    try {
        file.Read(&byte, 1);
        FAIL() << "no exception";
    } catch (const FileException& e) {
        EXPECT_EQ(e.Error(), EBADF);
    }
    EXPECT_THROW(file.GetLength(), FileException);
    EXPECT_THROW(file.Seek(0), FileException);

    TempDir dir;
    const std::wstring path = dir.Write("t.dbf", "x");
    ASSERT_TRUE(file.Open(path));
    try {
        // Seeking to -1 is refused with EINVAL, and the exception names the open file's path.
        file.Seek(-1);
        FAIL() << "no exception";
    } catch (const FileException& e) {
        EXPECT_EQ(e.Path(), path);
        EXPECT_EQ(e.Error(), EINVAL);
    }
}
