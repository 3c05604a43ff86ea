/*
 * Checks unpacking of zip archives into an existing folder, using small archives built on the spot
 * in a temporary folder. One test covers the good path; the others expect a PlatformError for
 * unsafe names, damaged data, exceeded limits and names already taken. After a refusal they look
 * at the disk as well as the exception, because what was left behind matters as much as the error.
 * Names and declared limits are expected to be checked before anything is written, whereas false
 * sizes show up only while data is being unpacked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "platform/ZipArchive.h"
#include "support/TempFolder.h"
#include "support/ZipFixture.h"

namespace tessarium::testing {
namespace {

namespace fs = std::filesystem;

// Every path below `folder`, relative, so a test can see that nothing else appeared.
std::set<std::string> Tree(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

TEST(ZipArchive, UnpacksFilesAndFoldersWithTheirBytes) {
    TempFolder folder;
    fs::create_directories(folder.File("out"));
    const std::string big(300000, 'x');
    // The entry "sub/" is a folder: it counts among the four entry names but not among the three
    // files reported as written. No entry exists for "deep/er", so unpacking has to create that
    // folder itself.
    MakeZip(folder.File("a.zip"), {{"one.xml", "<a/>"}, {"sub/", ""}, {"sub/two.txt", big}, {"deep/er/three", "3"}});
    const std::vector<std::string> written = ExtractZipArchive(folder.File("a.zip"), folder.File("out"));
    EXPECT_EQ(written, (std::vector<std::string>{"one.xml", "sub/two.txt", "deep/er/three"}));
    EXPECT_EQ(ReadWholeFile(folder.File("out/one.xml")), "<a/>");
    EXPECT_EQ(ReadWholeFile(folder.File("out/sub/two.txt")), big);
    EXPECT_EQ(ReadWholeFile(folder.File("out/deep/er/three")), "3");
    EXPECT_EQ(ZipEntryNames(folder.File("a.zip")).size(), 4u);
}

TEST(ZipArchive, RefusesTheWholeArchiveForOneUnsafeEntryBeforeWritingAnything) {
    struct Case {
        const char* what;
        ZipEntrySpec entry;
        const char* message;
    };
    const Case cases[] = {
        {"parent", {"../evil", "x"}, "leaves its folder"},
        {"parent inside", {"sub/../../evil", "x"}, "leaves its folder"},
        {"absolute", {"/tmp/evil", "x"}, "absolute"},
        {"drive", {"C:evil", "x"}, "drive"},
        {"backslash", {"..\\evil", "x"}, "backslash"},
        {"link", {"link.xml", "/etc/passwd", true}, "symbolic link"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // The target sits one level down so that an escaping entry would still land inside the
        // temporary folder. From settings/out, both "../evil" and "sub/../../evil" would end up as
        // settings/evil, where the second Tree check sees it.
        fs::create_directories(folder.File("settings/out"));
        // The good entry comes first on purpose: code that checked each entry just before writing
        // it would leave good.xml behind.
        MakeZip(folder.File("bad.zip"), {{"good.xml", "<a/>"}, c.entry});
        try {
            ExtractZipArchive(folder.File("bad.zip"), folder.File("settings/out"));
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
        EXPECT_TRUE(Tree(folder.File("settings/out")).empty()) << c.what;
        EXPECT_EQ(Tree(folder.Path()), (std::set<std::string>{"bad.zip", "settings", "settings/out"})) << c.what;
    }
}

TEST(ZipArchive, RefusesDamagedTruncatedAndOversizedArchives) {
    TempFolder folder;
    fs::create_directories(folder.File("out"));
    std::string data;
    // Varied but repeatable numbers, each below 10007. The largest product, 19999 * 7919, is about
    // 158 million and fits an int.
    for (int i = 0; i < 20000; ++i) data += std::to_string(i * 7919 % 10007) + ",";
    MakeZip(folder.File("good.zip"), {{"data.txt", data}, {"other.txt", "other"}});
    const std::string bytes = ReadWholeFile(folder.File("good.zip"));

    // Cut short, as an interrupted download leaves it.
    WriteFileAtomic(folder.File("short.zip"), bytes.substr(0, bytes.size() / 2));
    // A zip keeps its central directory at the end, so the first half has lost it.
    EXPECT_THROW(ExtractZipArchive(folder.File("short.zip"), folder.File("out")), PlatformError);
    // Compressed bytes changed in the middle of the first entry: its checksum no longer matches.
    std::string damaged = bytes;
    // XOR with a nonzero constant changes each of these 40 bytes for certain.
    for (size_t i = 100; i < 140; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    WriteFileAtomic(folder.File("damaged.zip"), damaged);
    EXPECT_THROW(ExtractZipArchive(folder.File("damaged.zip"), folder.File("out")), PlatformError);
    // Not an archive at all.
    WriteFileAtomic(folder.File("text.zip"), "this is not a zip archive");
    EXPECT_THROW(ExtractZipArchive(folder.File("text.zip"), folder.File("out")), PlatformError);
    EXPECT_THROW(ZipEntryNames(folder.File("missing.zip")), PlatformError);

    // Start from an empty folder, so the final check speaks only for the two limit cases and not
    // for leftovers of the damaged archives.
    fs::remove_all(folder.File("out"));
    fs::create_directories(folder.File("out"));
    ZipLimits limits;
    // data.txt holds 20000 numbers with a comma each, at least 40000 bytes, far over this limit.
    limits.maxEntryBytes = 1000;
    EXPECT_THROW(ExtractZipArchive(folder.File("good.zip"), folder.File("out"), limits), PlatformError);
    // Back to the defaults, so that only the entry count can be the cause: two entries against one
    // allowed.
    limits = ZipLimits{};
    limits.maxEntries = 1;
    EXPECT_THROW(ExtractZipArchive(folder.File("good.zip"), folder.File("out"), limits), PlatformError);
    EXPECT_TRUE(Tree(folder.File("out")).empty());
}

// Sets the uncompressed size that every local and central header of `bytes` declares.
std::string DeclareSizes(std::string bytes, uint32_t size) {
    auto put = [&bytes, size](size_t at) {
        // Zip numbers are stored lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // The uncompressed size lies 22 bytes into a local header and 24 into a central one. Both must
    // be changed, or the two would disagree. Stepping by 4 moves past the signature just found.
    for (size_t at = 0; (at = bytes.find("PK\x03\x04", at)) != std::string::npos; at += 4) put(at + 22);
    for (size_t at = 0; (at = bytes.find("PK\x01\x02", at)) != std::string::npos; at += 4) put(at + 24);
    return bytes;
}

TEST(ZipArchive, TheLimitsHoldForTheBytesWrittenNotOnlyForTheSizesDeclared) {
    // Three entries of 300,000 bytes each that declare 1,000 bytes: the declared total passes the limit.
    TempFolder folder;
    fs::create_directories(folder.File("out"));
    const std::string zeros(300000, '\0');
    MakeZip(folder.File("honest.zip"), {{"a.xml", zeros}, {"b.xml", zeros}, {"c.xml", zeros}});
    WriteFileAtomic(folder.File("lying.zip"), DeclareSizes(ReadWholeFile(folder.File("honest.zip")), 1000));
    ZipLimits limits;
    // The declared total is 3 * 1000 = 3000 and passes, while the real total of 900000 does not.
    limits.maxTotalBytes = 100000;
    try {
        ExtractZipArchive(folder.File("lying.zip"), folder.File("out"), limits);
        ADD_FAILURE() << "the archive was unpacked";
    } catch (const PlatformError& error) {
        // The wording matters: it shows that the refusal came from comparing unpacked bytes with
        // the declared size, not from an earlier check.
        EXPECT_NE(std::string(error.what()).find("more than the 1000 bytes it declares"), std::string::npos)
            << error.what();
    }
    // Part of an entry may remain after this failure, so the test bounds the bytes on disk instead
    // of expecting none. The bound is 65536, well below the 300000 of a single entry.
    uintmax_t written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.File("out")))
        if (entry.is_regular_file()) written += entry.file_size();
    EXPECT_LE(written, 1u << 16);   // stopped within the first piece read
}

TEST(ZipArchive, NeverWritesThroughANameThatAlreadyExists) {
    TempFolder folder;
    fs::create_directories(folder.File("out"));
    // The link points to a file that does not exist. Opening out/a.xml for writing in the ordinary
    // way would follow it and create "victim", which the last check would notice.
    fs::create_symlink(folder.File("victim"), folder.File("out/a.xml"));
    MakeZip(folder.File("a.zip"), {{"a.xml", "<a/>"}});
    EXPECT_THROW(ExtractZipArchive(folder.File("a.zip"), folder.File("out")), PlatformError);
    EXPECT_FALSE(fs::exists(folder.File("victim")));
}

}  // namespace
}  // namespace tessarium::testing
