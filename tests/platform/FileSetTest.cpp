#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/FileSet.h"
#include "platform/PlatformError.h"
#include "support/TempFolder.h"

namespace tessarium::testing {
namespace {

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// A start of the program while another instance is between staging and committing must not take its files.
TEST(FileSet, ARecoveryLeavesTheStagedFilesOfALivingWriterAlone) {
    TempFolder folder;
    WriteFileAtomic(folder.File("a"), "old a");
    WriteFileAtomic(folder.File("b"), "old b");
    FileSetReplacement set(folder.Path());
    set.Write("a", "new a");
    set.Write("b", "new b");
    EXPECT_EQ(Names(folder.Path()).size(), 4u);
    EXPECT_EQ(RecoverFileSet(folder.Path()), FileSetRecovery::Nothing);
    EXPECT_EQ(ReadWholeFile(folder.File("a")), "old a");
    set.Commit();
    EXPECT_EQ(ReadWholeFile(folder.File("a")), "new a");
    EXPECT_EQ(ReadWholeFile(folder.File("b")), "new b");
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"a", "b"}));
}

// A replacement that fails part way leaves nothing of itself; one dropped without Commit neither.
TEST(FileSet, AFailedOrDroppedReplacementLeavesTheOldFilesAndNothingElse) {
    TempFolder folder;
    WriteFileAtomic(folder.File("a"), "old a");
    std::filesystem::create_directory(folder.File("b"));
    {
        FileSetReplacement set(folder.Path());
        set.Write("a", "new a");
        EXPECT_THROW(set.Write("b", "new b"), PlatformError);   // a folder is never replaced
    }
    {
        FileSetReplacement set(folder.Path());
        set.Write("a", "new a");
        EXPECT_THROW(set.CopyFrom("c", folder.File("missing")), PlatformError);
    }
    {
        FileSetReplacement set(folder.Path());
        set.Write("a", "new a");
    }
    EXPECT_EQ(ReadWholeFile(folder.File("a")), "old a");
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace tessarium::testing
