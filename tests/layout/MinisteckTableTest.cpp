/*
 * Checks the colour table XML kept in the source tree against the code that can generate it. The
 * test first loads the file through ReadDataset and checks its stone kinds, then builds the same
 * table from the built-in one and compares the two texts byte for byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "outputs/Dataset.h"
#include "layout/MinisteckTable.h"
#include "support/TempFolder.h"

namespace tessarium::testing {
namespace {

// Binary mode keeps line endings as stored, so the comparison is exact. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Read {
    ColourTable table;
    MainControls controls;
    std::string source;
    BrickGrid projectGrid, grid;
    DatasetReadResult result;

    explicit Read(const std::string& path) {
        DatasetReadContext context{table, controls, source, projectGrid, &grid};
        ReadDataset(path, context, result);
    }
};

// The shipped Ministeck table is what "Save as Ministeck" makes of the built-in table, and reads back as a
// Ministeck table with its five kinds.
TEST(ShippedMinisteckTable, IsTheBuiltinTableSavedAsMinisteck) {
    const std::string shipped = std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/Ministeck.xml";
    Read read(shipped);
    EXPECT_FALSE(read.result.mandatoryMissing);
    EXPECT_TRUE(read.controls.library == Library::Ministeck);
    EXPECT_FALSE(read.controls.library == Library::Lego);
    const ColourTable& table = read.table;
    ASSERT_EQ(table.StoneCount(), 5);
    EXPECT_EQ(table.lShapeIndex, 4);
    // Width, then height. Kinds 3 and 4 are both 2 x 2, so size cannot tell them apart;
    // lShapeIndex does.
    const int sizes[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 2}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(table.stones[k].width, sizes[k][0]);
        EXPECT_EQ(table.stones[k].height, sizes[k][1]);
        for (int c = 0; c < table.ColourCount(); ++c) EXPECT_TRUE(table.Entry(k, c).available);
    }

    const TempFolder work;
    Read builtin(WriteBuiltinTable(work.Path()));
    ColourTable made = MakeMinisteckTable(builtin.table);
    MainControls controls;
    std::string source;
    BrickGrid grid;
    DatasetWriteContext context{made, controls, source, grid, 0, 0, false};
    // A change to the writer or to the built-in table fails here until the shipped file is saved
    // again.
    EXPECT_EQ(DatasetMinisteckText(false, context), ReadText(shipped));
}

}  // namespace
}  // namespace tessarium::testing
