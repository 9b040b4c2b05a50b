/*
 * Checks ApplicationState's path helper, which splits only on the forward slash. It also checks
 * that an installed instance serves as theAppState() only while it lives, after which the earlier
 * instance comes back.
 */
#include "platform/ApplicationState.h"

#include <gtest/gtest.h>

using platform::ApplicationState;

TEST(ApplicationState, FileNameIsTheTextAfterTheLastSeparator) {
    EXPECT_EQ(ApplicationState::GetFileNameFromPath(L"/data/orders.dbf"), L"orders.dbf");
    // A name with no separator, a trailing separator and a path using only backslashes all give
    // the empty text.
    EXPECT_EQ(ApplicationState::GetFileNameFromPath(L"orders.dbf"), L"");
    EXPECT_EQ(ApplicationState::GetFileNameFromPath(L"/data/"), L"");
    EXPECT_EQ(ApplicationState::GetFileNameFromPath(L"C:\\data\\orders.dbf"), L"");
}

TEST(ApplicationState, InstalledInstanceIsTheSharedOneUntilItGoes) {
    ApplicationState& fallback = platform::theAppState();
    {
        ApplicationState state;
        EXPECT_EQ(state.IsProcessRunning(), 0);
        state.Install();
        EXPECT_EQ(&platform::theAppState(), &state);
        platform::theAppState().SetProcessRunning(1);
        EXPECT_EQ(state.IsProcessRunning(), 1);
        EXPECT_TRUE(state.m_strDbfFilePath.empty() && state.m_strSchemaFilePath.empty() &&
                    state.m_strSaveFolder.empty());
    }
    EXPECT_EQ(&platform::theAppState(), &fallback);
}
