#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "outputs/PartsList.h"
#include "platform/AtomicFile.h"
#include "platform/Biff8Workbook.h"
#include "platform/PlatformError.h"
#include "support/PythonCheck.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

namespace fs = std::filesystem;
using testing::RunCheck;
using testing::TempFolder;

// A hand-made run: the table, the layout and everything else WritePartsList reads, plus the literal
// expectations worked out by hand for it.
struct PartsRun {
    std::string name;
    ColourTable table;
    BrickGrid bricks;
    UsageMatrix usage;
    EngineState engine;
    MainControls controls;
    std::map<int, std::string> texts;
    std::vector<int> sets, strips;
    std::string setPrice = "0.15", stripPrice = "0.15";
    std::vector<std::string> expectations;   // JSON arrays [sheet, "A1", what, value]

    void AddColour(const std::string& colourName, int r, int g, int b, bool inUse) {
        BrickColour c;
        c.name = colourName;
        c.red = r;
        c.green = g;
        c.blue = b;
        c.inUse = inUse;
        c.enabled = true;
        table.colours.push_back(c);
    }
    void AddStone(const std::string& id, int w, int h, std::vector<int> costs) {
        Stone s;
        s.ID = id;
        s.width = w;
        s.height = h;
        s.enabled = true;
        if (id == "L-shape") table.lShapeIndex = table.StoneCount();
        table.stones.push_back(s);
        std::vector<StoneColour> row;
        for (int cost : costs) {
            StoneColour e;
            e.available = true;
            e.cost = cost;
            row.push_back(e);
        }
        table.entries.push_back(row);
    }
    // Places a piece at its origin and counts it like the fitting does: by size, and L cells by their corner.
    void Piece(int x, int y, int colour, int across, int down) {
        BrickCell& cell = bricks.At(x, y);
        cell.color = colour;
        cell.studhor = across;
        cell.studver = down;
        if (across < 0) {
            if (down <= 4) {
                usage.At(table.lShapeIndex, colour) += 1;
                engine.EstimatedCost += static_cast<float>(table.Entry(table.lShapeIndex, colour).cost);
            }
            return;
        }
        for (int s = 0; s < table.StoneCount(); ++s) {
            const Stone& stone = table.stones[s];
            if (s != table.lShapeIndex && std::min(stone.width, stone.height) == std::min(across, down) &&
                std::max(stone.width, stone.height) == std::max(across, down)) {
                usage.At(s, colour) += 1;
                engine.EstimatedCost += static_cast<float>(table.Entry(s, colour).cost);
                return;
            }
        }
        ADD_FAILURE() << "no stone of size " << across << " x " << down;
    }
    void Start(int w, int h) {
        engine.W = w;
        engine.H = h;
        engine.EstimatedCost = 0;
        bricks.Reset(w, h);
        usage.Reset(table.StoneCount(), table.ColourCount());
    }
    void Expect(int sheet, const std::string& cell, const std::string& what, const std::string& jsonValue) {
        expectations.push_back("[" + std::to_string(sheet) + ", \"" + cell + "\", \"" + what + "\", " + jsonValue + "]");
    }

    PartsListInputs Inputs() const {
        PartsListInputs in{table, bricks, usage, engine, controls,
                           [this](TextId id) {
                               auto it = texts.find(static_cast<int>(id));
                               return it == texts.end() ? std::string() : it->second;
                           },
                           sets, strips};
        in.SetPrice = setPrice;
        in.StripPrice = stripPrice;
        return in;
    }
};

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", ch);
            out += buffer;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

// The inputs as JSON, for check_parts_list.py, which derives the whole expected workbook from them.
std::string InputsJson(const PartsRun& run, const std::string& warning) {
    std::ostringstream j;
    const ColourTable& t = run.table;
    char ratio[32], cost[32];
    std::snprintf(ratio, sizeof ratio, "%.9g", static_cast<double>(run.engine.CellRatio));
    std::snprintf(cost, sizeof cost, "%.9g", static_cast<double>(run.engine.EstimatedCost));
    j << "{\"case\": " << Quote(run.name) << ", \"W\": " << run.engine.W << ", \"H\": " << run.engine.H
      << ", \"cellRatio\": " << ratio << ", \"estimatedCost\": " << cost
      << ", \"unity\": " << t.unity << ", \"duploLayout\": " << (run.engine.DuploLayout ? "true" : "false")
      << ", \"ministeck\": " << ((run.controls.library == Library::Ministeck) ? "true" : "false")
      << ", \"sideways\": " << (run.controls.wall ? "true" : "false") << ", \"lShapeIndex\": " << t.lShapeIndex
      << ", \"warning\": " << Quote(warning) << ", \"setPrice\": " << Quote(run.setPrice)
      << ", \"stripPrice\": " << Quote(run.stripPrice) << ",\n \"texts\": {";
    bool first = true;
    for (const auto& [k, v] : run.texts) {
        j << (first ? "" : ", ") << "\"" << k << "\": " << Quote(v);
        first = false;
    }
    j << "},\n \"colours\": [";
    for (int c = 0; c < t.ColourCount(); ++c) {
        const BrickColour& col = t.colours[c];
        j << (c ? ", " : "") << "{\"name\": " << Quote(col.name) << ", \"number\": " << col.number << ", \"rgb\": ["
          << col.red << ", " << col.green << ", " << col.blue << "], \"inUse\": " << (col.inUse ? "true" : "false")
          << "}";
    }
    j << "],\n \"stones\": [";
    for (int s = 0; s < t.StoneCount(); ++s) {
        j << (s ? ", " : "") << "{\"id\": " << Quote(t.stones[s].ID) << ", \"w\": " << t.stones[s].width
          << ", \"h\": " << t.stones[s].height << ", \"cost\": [";
        for (int c = 0; c < t.ColourCount(); ++c) j << (c ? ", " : "") << t.Entry(s, c).cost;
        j << "], \"usage\": [";
        for (int c = 0; c < t.ColourCount(); ++c) j << (c ? ", " : "") << run.usage.At(s, c);
        j << "]}";
    }
    j << "],\n \"sets\": [";
    for (size_t i = 0; i < run.sets.size(); ++i) j << (i ? ", " : "") << run.sets[i];
    j << "], \"strips\": [";
    for (size_t i = 0; i < run.strips.size(); ++i) j << (i ? ", " : "") << run.strips[i];
    j << "],\n \"bricks\": [";
    first = true;
    for (int x = 0; x < run.bricks.W; ++x)
        for (int y = 0; y < run.bricks.H; ++y) {
            const BrickCell& b = run.bricks.At(x, y);
            if (b.color == 0 && b.studhor == 0 && b.studver == 0) continue;
            j << (first ? "" : ", ") << "[" << x << ", " << y << ", " << b.color << ", " << b.studhor << ", "
              << b.studver << "]";
            first = false;
        }
    j << "],\n \"expect\": [";
    for (size_t i = 0; i < run.expectations.size(); ++i) j << (i ? ",\n  " : "") << run.expectations[i];
    j << "]}\n";
    return j.str();
}

void StandardTexts(PartsRun& run) {
    run.texts = {{103, "Total cost"}, {123, "Parts list"}, {124, "L piece"}, {125, "Studs per piece"},
                 {126, "Total stones"}, {128, "Stud map"}, {154, "More than 54 colours"},
                 {155, "Some colours share a palette entry."}};
}

// Writes the run's workbook and has check_parts_list.py compare it with the layout derived from the inputs.
void WriteAndCheck(const PartsRun& run) {
    TempFolder folder;
    const std::string xls = folder.File(run.name + ".xls");
    const std::string warning = WritePartsList(run.Inputs(), xls);
    WriteFileAtomic(folder.File(run.name + ".json"), InputsJson(run, warning));
    std::string output;
    EXPECT_EQ(RunCheck("check_parts_list.py", folder.File(run.name + ".json") + " " + xls, output), 0) << output;
}

// Lego: three active colours of four, three stone kinds, a 6 x 4 layout with 2 x 2, 1 x 2 (both ways) and
// 1 x 1 bricks.
PartsRun LegoRun() {
    PartsRun run;
    run.name = "lego";
    StandardTexts(run);
    run.AddColour("White", 255, 255, 255, true);
    run.AddColour("Black", 33, 33, 33, true);
    run.AddColour("Red", 179, 0, 6, false);
    run.AddColour("Yellow", 247, 209, 23, true);
    run.AddStone("3003", 2, 2, {5, 6, 5, 4});
    run.AddStone("3004", 1, 2, {4, 4, 6, 3});
    run.AddStone("3005", 1, 1, {4, 4, 3, 3});
    run.Start(6, 4);
    run.Piece(0, 0, 0, 2, 2);
    run.Piece(2, 0, 1, 2, 1);
    run.Piece(4, 0, 3, 1, 2);
    run.Piece(5, 0, 3, 1, 1);
    run.Piece(5, 1, 3, 1, 1);
    run.Piece(2, 1, 1, 1, 1);
    run.Piece(3, 1, 0, 1, 1);
    run.Piece(0, 2, 1, 2, 2);
    run.Piece(2, 2, 3, 2, 1);
    run.Piece(4, 2, 0, 1, 1);
    run.Piece(5, 2, 0, 1, 1);
    run.Piece(2, 3, 0, 1, 1);
    run.Piece(3, 3, 1, 1, 1);
    run.Piece(4, 3, 3, 2, 1);

    // Sheet 1, worked out by hand: n = 3 (colours 1, 2, 4), stone columns D, E, F.
    for (auto [cell, value] : std::vector<std::pair<const char*, const char*>>{
             {"B1", "\"Parts list\""}, {"D1", "\"3003\""}, {"E1", "\"3004\""}, {"F1", "\"3005\""},
             {"A2", "1"}, {"C2", "\"White\""}, {"D2", "1"}, {"E2", "null"}, {"F2", "4"},
             {"A3", "2"}, {"C3", "\"Black\""}, {"D3", "1"}, {"E3", "1"}, {"F3", "2"},
             {"A4", "4"}, {"C4", "\"Yellow\""}, {"D4", "null"}, {"E4", "3"}, {"F4", "2"},
             {"B6", "14"}, {"C6", "\"Total stones\""}, {"D6", "2"}, {"E6", "4"}, {"F6", "8"},
             {"B7", "24"}, {"C7", "\"Studs per piece\""}, {"D7", "4"}, {"E7", "2"}, {"F7", "1"},
             {"B10", "\"Parts list\""}, {"D10", "\"3003\""}, {"A11", "1"}, {"C13", "\"Yellow\""},
             {"D11", "0.05"}, {"F11", "0.16"}, {"D12", "0.06"}, {"E12", "0.04"}, {"F12", "0.08"},
             {"E13", "0.09"}, {"F13", "0.06"}, {"D15", "0.11"}, {"E15", "0.13"}, {"F15", "0.3"},
             {"B15", "0.54"}, {"C15", "\"Total cost\""}, {"C16", "\"Studs per piece\""}, {"D16", "4"}, {"F16", "1"}})
        run.Expect(0, cell, "value", value);
    run.Expect(0, "B6", "formula", "\"=SUM(D6:F6)\"");
    run.Expect(0, "E6", "formula", "\"=SUM(E2:E4)\"");
    run.Expect(0, "F15", "formula", "\"=SUM(F11:F13)\"");
    run.Expect(0, "B2", "fill", "1");
    run.Expect(0, "B13", "fill", "3");
    run.Expect(0, "E12", "format", "\"0.00\"");
    run.Expect(0, "B15", "format", "\"0.00\"");
    run.Expect(0, "B1", "hor", "1");
    run.Expect(0, "D2", "hor", "2");
    run.Expect(0, "D2", "font_height", "160");
    // Palette: the three colours, then white and black.
    run.Expect(0, "palette", "1", "[255, 255, 255]");
    run.Expect(0, "palette", "2", "[33, 33, 33]");
    run.Expect(0, "palette", "3", "[247, 209, 23]");
    run.Expect(0, "palette", "4", "[255, 255, 255]");
    run.Expect(0, "palette", "5", "[0, 0, 0]");
    // Stud map: the 2 x 2 white brick in B2:C3 with one outline, numbers in black on it.
    run.Expect(1, "B1", "value", "1");
    run.Expect(1, "G1", "value", "6");
    run.Expect(1, "A5", "value", "4");
    run.Expect(1, "B2", "value", "1");
    run.Expect(1, "C3", "value", "1");
    run.Expect(1, "B2", "edges", "[\"left\", \"top\"]");
    run.Expect(1, "C2", "edges", "[\"right\", \"top\"]");
    run.Expect(1, "B3", "edges", "[\"bottom\", \"left\"]");
    run.Expect(1, "C3", "edges", "[\"bottom\", \"right\"]");
    run.Expect(1, "C3", "fill", "1");
    run.Expect(1, "C3", "font_colour", "5");
    run.Expect(1, "D2", "value", "2");
    run.Expect(1, "E2", "fill", "2");
    run.Expect(1, "E2", "font_colour", "4");
    run.Expect(1, "F3", "value", "4");
    run.Expect(1, "F3", "edges", "[\"bottom\", \"left\", \"right\"]");
    run.Expect(1, "H2", "fill", "4");
    run.Expect(1, "H2", "value", "null");
    run.Expect(1, "I2", "fill", "null");
    run.Expect(1, "C4", "font_height", "140");
    return run;
}

TEST(PartsList, LegoRunReadsBackAsLaidOut) {
    const PartsRun run = LegoRun();
    WriteAndCheck(run);
}

// The LibreOffice program, or "" when it is not installed.
std::string LibreOffice() {
    std::string soffice;
    FILE* which = popen("command -v soffice || command -v libreoffice", "r");
    if (which != nullptr) {
        char buffer[512];
        if (fgets(buffer, sizeof buffer, which) != nullptr) soffice = buffer;
        pclose(which);
    }
    while (!soffice.empty() && (soffice.back() == '\n' || soffice.back() == '\r')) soffice.pop_back();
    return soffice;
}

// The same workbook as LibreOffice reads it, where LibreOffice is installed.
TEST(PartsList, LegoRunOpensInLibreOffice) {
    const std::string soffice = LibreOffice();
    if (soffice.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    TempFolder folder;
    const std::string xls = folder.File("lego.xls");
    WritePartsList(LegoRun().Inputs(), xls);
    std::string output;
    EXPECT_EQ(RunCheck("check_libreoffice.py", "'" + soffice + "' " + xls + " " + folder.Path(), output), 0)
        << output;
}

// Ministeck: five stone kinds with the L piece, an L of three cells, the sets and strips block.
TEST(PartsList, MinisteckRunWithLShapeAndSetsBlock) {
    PartsRun run;
    run.name = "ministeck";
    StandardTexts(run);
    run.controls.library = Library::Ministeck;
    run.AddColour("Rot", 200, 16, 46, true);
    run.AddColour("Wei\xC3\x9F", 244, 244, 244, true);
    run.AddColour("Blau", 0, 87, 166, false);
    run.AddStone("1x1", 1, 1, {2, 2, 2});
    run.AddStone("1x2", 1, 2, {3, 3, 3});
    run.AddStone("1x3", 1, 3, {4, 4, 4});
    run.AddStone("2x2", 2, 2, {5, 5, 5});
    run.AddStone("L-shape", 2, 2, {6, 6, 6});
    run.Start(4, 3);
    // The L: corner (1,1) with arms above (1,0) and to the right (2,1).
    run.Piece(1, 1, 0, -2, 1);
    run.Piece(1, 0, 0, -2, 5);
    run.Piece(2, 1, 0, -2, 8);
    run.Piece(0, 0, 1, 1, 1);
    run.Piece(0, 1, 1, 1, 2);
    run.Piece(2, 0, 1, 2, 1);
    run.Piece(3, 1, 0, 1, 1);
    run.Piece(1, 2, 0, 3, 1);
    run.sets = {1, 2, 0};
    run.strips = {0, 3, 0};
    run.setPrice = "0.15";
    run.stripPrice = "0.2";

    for (auto [cell, value] : std::vector<std::pair<const char*, const char*>>{
             {"H1", "\"L piece\""}, {"G1", "\"2x2\""}, {"H6", "3"}, {"G6", "4"}, {"H2", "1"}, {"D2", "1"},
             {"F2", "1"}, {"E3", "2"}, {"D3", "1"},
             {"J1", "\"Sets\""}, {"K1", "\"Strips\""}, {"J2", "1"}, {"K2", "null"}, {"J3", "2"}, {"K3", "3"},
             {"J5", "3"}, {"K5", "3"}, {"J6", "0.15"}, {"K6", "0.2"}, {"J7", "0.45"}, {"K7", "0.6"}})
        run.Expect(0, cell, "value", value);
    run.Expect(0, "J5", "formula", "\"=SUM(J2:J4)\"");
    run.Expect(0, "K7", "formula", "\"=K6*K5\"");
    run.Expect(0, "J7", "format", "\"0.00\"");
    // Stud map: the L's three cells each outlined only on the piece's outer edges.
    run.Expect(1, "C3", "edges", "[\"bottom\", \"left\"]");
    run.Expect(1, "C2", "edges", "[\"left\", \"right\", \"top\"]");
    run.Expect(1, "D3", "edges", "[\"bottom\", \"right\", \"top\"]");
    run.Expect(1, "C2", "value", "1");
    run.Expect(1, "D3", "fill", "1");
    run.Expect(1, "D3", "font_colour", "4");
    run.Expect(1, "C4", "value", "1");
    run.Expect(1, "E4", "edges", "[\"bottom\", \"right\", \"top\"]");
    WriteAndCheck(run);
}

// Duplo wall: two layout rows share one sheet row, the lower half of the map is cleared to plain rows.
TEST(PartsList, DuploWallRowsAndHeights) {
    PartsRun run;
    run.name = "duplo_wall";
    StandardTexts(run);
    run.controls.wall = true;
    run.engine.DuploLayout = true;
    run.engine.CellRatio = kDuploWallCellRatio;
    run.AddColour("Green", 0, 100, 46, true);
    run.AddColour("Lime", 180, 230, 60, true);
    run.AddStone("3437", 2, 2, {10, 10});
    run.AddStone("3011", 2, 4, {20, 20});
    run.Start(4, 4);
    run.Piece(0, 0, 0, 2, 2);
    run.Piece(2, 0, 1, 2, 2);
    run.Piece(0, 2, 1, 4, 2);
    run.Expect(1, "B2", "value", "1");
    run.Expect(1, "E2", "value", "2");
    run.Expect(1, "C3", "value", "2");
    run.Expect(1, "B3", "edges", "[\"bottom\", \"left\", \"top\"]");
    run.Expect(1, "A3", "value", "2");
    run.Expect(1, "A4", "value", "null");
    run.Expect(1, "B4", "fill", "null");
    run.Expect(1, "row_height", "2", "396");
    run.Expect(1, "row_height", "4", "240");
    run.Expect(1, "row_height", "6", "240");
    WriteAndCheck(run);
}

// Widths around the split into 224-column sheets; every stud column must fit in the 256 columns.
TEST(PartsList, StudMapSplitAtTheSheetWidth) {
    struct Case { int width, parts; };
    for (Case c : {Case{255, 1}, Case{256, 2}, Case{672, 3}}) {
        PartsRun run;
        run.name = "split" + std::to_string(c.width);
        StandardTexts(run);
        run.AddColour("Blue", 0, 87, 166, true);
        run.AddColour("Tan", 222, 198, 156, true);
        run.AddStone("3005", 1, 1, {3, 3});
        run.AddStone("3004", 1, 2, {4, 4});
        run.Start(c.width, 2);
        for (int x = 0; x < c.width; ++x) {
            if (x % 4 == 3 && x + 1 < c.width) {
                run.Piece(x, 0, 1, 2, 1);   // some bricks cross a part boundary
                ++x;
                run.Piece(x, 1, 0, 1, 1);
                run.Piece(x - 1, 1, 1, 1, 1);
                continue;
            }
            run.Piece(x, 0, x % 2, 1, 1);
            run.Piece(x, 1, 0, 1, 2 - 1);
        }
        run.Expect(0, "sheets", "count", std::to_string(1 + c.parts));
        WriteAndCheck(run);
    }
}

// A large run: 300 x 300 studs over two stud-map sheets, 110 active colours with long names (the shared
// strings need CONTINUE records), texts outside Latin-1, the colour warning and the shared palette entry.
TEST(PartsList, LargeRunWithManyColours) {
    PartsRun run;
    run.name = "large";
    StandardTexts(run);
    run.texts[123] = "St\xC3\xBC" "ckliste";
    run.texts[128] = "Noppenkarte \xE2\x82\xAC";
    std::vector<int> cost1, cost2, cost4, cost8;
    for (int c = 0; c < 115; ++c) {
        std::string colourName = "Colour " + std::to_string(c) + " " + std::string(90, static_cast<char>('a' + c % 26));
        run.AddColour(colourName, (c * 37) % 256, (c * 91) % 256, (c * 53) % 256, c % 23 != 5);
        cost1.push_back(3 + c % 4);
        cost2.push_back(5 + c % 3);
        cost4.push_back(9);
        cost8.push_back(15 + c % 5);
    }
    run.AddStone("3005", 1, 1, cost1);
    run.AddStone("3004", 1, 2, cost2);
    run.AddStone("3003", 2, 2, cost4);
    run.AddStone("3001", 2, 4, cost8);
    run.Start(300, 300);
    std::vector<int> active;
    for (int c = 0; c < 115; ++c)
        if (run.table.colours[c].inUse) active.push_back(c);
    std::vector<std::vector<bool>> taken(300, std::vector<bool>(300, false));
    auto freeRect = [&](int x, int y, int w, int h) {
        if (x + w > 300 || y + h > 300) return false;
        for (int i = x; i < x + w; ++i)
            for (int k = y; k < y + h; ++k)
                if (taken[i][k]) return false;
        return true;
    };
    uint32_t seed = 12345;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            if (taken[x][y]) continue;
            seed = seed * 1664525u + 1013904223u;
            const int colour = active[(seed >> 8) % active.size()];
            static const int sizes[][2] = {{4, 2}, {2, 4}, {2, 2}, {2, 1}, {1, 2}, {1, 1}};
            int pick = (seed >> 20) % 6;
            while (!freeRect(x, y, sizes[pick][0], sizes[pick][1])) ++pick;
            for (int i = x; i < x + sizes[pick][0]; ++i)
                for (int k = y; k < y + sizes[pick][1]; ++k) taken[i][k] = true;
            run.Piece(x, y, colour, sizes[pick][0], sizes[pick][1]);
        }
    run.Expect(0, "sheets", "count", "3");
    run.Expect(0, "warning", "text", Quote("More than 54 colours (110) \rSome colours share a palette entry."));
    WriteAndCheck(run);
}

// The largest mosaic (1296 x 1296 studs): the file passes 7 MB, so the compound file needs DIFAT sectors,
// and the stud map spreads over six sheets.
TEST(PartsList, LargestMosaicNeedsDifat) {
    constexpr int N = 1296;
    PartsRun run;
    run.name = "largest";
    StandardTexts(run);
    std::vector<int> costs(50, 4);
    for (int c = 0; c < 50; ++c) run.AddColour("C" + std::to_string(c), c * 5, 255 - c * 5, c, true);
    run.AddStone("3005", 1, 1, costs);
    run.AddStone("3004", 1, 2, costs);
    run.Start(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const int colour = (x * 7 + y) % 50;
            if (x % 3 == 0 && x + 1 < N) run.Piece(x, y, colour, 2, 1);
            else if (x % 3 == 2 || x + 1 == N) run.Piece(x, y, colour, 1, 1);
        }
    TempFolder folder;
    const std::string xls = folder.File("largest.xls");
    EXPECT_EQ(WritePartsList(run.Inputs(), xls), "");
    std::string output;
    EXPECT_EQ(RunCheck("check_largest_mosaic.py", xls + " " + std::to_string(N), output), 0) << output;
}

TEST(PartsList, NoActiveColours) {
    PartsRun run = LegoRun();
    run.name = "empty";
    run.expectations.clear();
    for (BrickColour& c : run.table.colours) c.inUse = false;
    run.Expect(0, "D3", "formula", "\"=SUM(D1:D2)\"");   // rows 2 to 1
    run.Expect(0, "D3", "value", "0");
    run.Expect(0, "palette", "1", "[255, 255, 255]");
    run.Expect(0, "palette", "2", "[0, 0, 0]");
    WriteAndCheck(run);
}

TEST(PartsList, CellReferenceLetters) {
    struct Case { int row, column; const char* text; };
    for (Case c : {Case{1, 1, "A1"}, {12, 26, "Z12"}, {3, 27, "AA3"}, {7, 52, "AZ7"}, {7, 53, "BA7"},
                   {65536, 256, "IV65536"}, {1, 702, "ZZ1"}, {1, 703, "AAA1"}})
        EXPECT_EQ(CellReference(c.row, c.column), c.text);
    EXPECT_THROW(CellReference(0, 1), PlatformError);
}

// The 56 palette entries go to colours, so the message that colours share the nearest one comes from 57 on.
TEST(PartsList, ColourWarningOnlyAbove56) {
    auto text = [](TextId id) {
        const int k = static_cast<int>(id);
        return k == 154 ? std::string("Too many") : k == 155 ? std::string("Shared.") : std::string();
    };
    EXPECT_EQ(PartsListColourWarning(54, text), "");
    EXPECT_EQ(PartsListColourWarning(56, text), "");
    EXPECT_EQ(PartsListColourWarning(57, text), "Too many (57) \rShared.");
}

TEST(PartsList, FailedWriteThrowsAndLeavesNoFile) {
    TempFolder folder;
    const PartsRun run = LegoRun();
    const std::string path = folder.File("no/such/folder/list.xls");
    EXPECT_THROW(WritePartsList(run.Inputs(), path), PlatformError);
    EXPECT_FALSE(fs::exists(path));
}

// A small Ministeck run with the five piece kinds: an L merged from three single pieces (so the estimate
// still holds the three singles' prices), a 1 x 3, pairs and singles in two colours.
PartsRun MinisteckPricesRun(const std::string& name, std::vector<int> costs, const std::string& setPrice,
                            const std::string& stripPrice) {
    PartsRun run;
    run.name = name;
    StandardTexts(run);
    run.controls.library = Library::Ministeck;
    run.AddColour("Rot", 200, 16, 46, true);
    run.AddColour("Gelb", 250, 200, 0, true);
    const char* kinds[] = {"1x1", "1x2", "1x3", "2x2", "L-shape"};
    const int sizes[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 2}};
    for (int k = 0; k < 5; ++k) run.AddStone(kinds[k], sizes[k][0], sizes[k][1], {costs[k], costs[k]});
    run.Start(4, 3);
    run.Piece(1, 1, 0, -2, 1);
    run.Piece(1, 0, 0, -2, 5);
    run.Piece(2, 1, 0, -2, 8);
    // Joining singles into an L leaves the estimate as it was: three singles, not one L.
    run.engine.EstimatedCost += static_cast<float>(3 * costs[0] - costs[4]);
    run.Piece(0, 0, 1, 1, 1);
    run.Piece(0, 1, 1, 1, 2);
    run.Piece(2, 0, 1, 2, 1);
    run.Piece(3, 1, 0, 1, 1);
    run.Piece(1, 2, 0, 3, 1);
    run.sets = {1, 2};
    run.strips = {0, 3};
    run.setPrice = setPrice;
    run.stripPrice = stripPrice;
    return run;
}

// The total cost of sheet 1 (B13 with two colours) is the mosaic's one cost figure: with prices per piece the
// sum of the sheet's own per-kind costs (not the estimate, which an L merge leaves at three singles), and for a
// table without piece prices the sets and strips block, whose prices are numbers however they were typed.
TEST(PartsList, MinisteckTotalCostAndTypedPrices) {
    struct Case {
        const char* name;
        std::vector<int> costs;
        const char *setPrice, *stripPrice;
        std::vector<std::pair<const char*, const char*>> values;
        const char* totalFormula;
    };
    const Case cases[] = {
        // Pieces: Rot L 9 + 1x1 2 + 1x3 4, Gelb 1x1 2 + two 1x2 at 3: 23 price units; the estimate says 20.
        {"priced_pieces", {2, 3, 4, 5, 9}, "0.15", "0.2",
         {{"B13", "0.23"}, {"H13", "0.09"}, {"D13", "0.04"}, {"J6", "0.15"}, {"J7", "0.45"}},
         "\"=SUM(D13:H13)\""},
        // No piece prices: sets 3 x 1,25 and strips 3 x 0,5, typed with decimal commas.
        {"sets_and_strips", {0, 0, 0, 0, 0}, "1,25", " 0,5",
         {{"J6", "1.25"}, {"K6", "0.5"}, {"J7", "3.75"}, {"K7", "1.5"}, {"B13", "5.25"}, {"D13", "0"}},
         "\"=J7+K7\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartsRun run = MinisteckPricesRun(c.name, c.costs, c.setPrice, c.stripPrice);
        // Column A numbers a colour by its place in the list from 1, as the blueprint does; a colour's own
        // number shows beside its name.
        run.table.colours[1].number = 11;
        for (const auto& [cell, value] : c.values) run.Expect(0, cell, "value", value);
        for (auto [cell, value] : std::vector<std::pair<const char*, const char*>>{
                 {"A1", "\"No.\""}, {"A3", "2"}, {"C2", "\"Rot\""}, {"C3", "\"Gelb (id 11)\""}, {"A9", "\"No.\""}})
            run.Expect(0, cell, "value", value);
        run.Expect(0, "B13", "formula", c.totalFormula);
        run.Expect(0, "J6", "format", "\"0.00\"");
        WriteAndCheck(run);
    }
}

// Many colours: every colour keeps a fill. 55 and 56 colours each get a palette entry of their own (the 55th is
// not white); with 60 the 56 most used get one and the rest the nearest palette colour, and every stud of the
// map is filled, its number in the contrasting black or white.
TEST(PartsList, EveryColourHasAFill) {
    for (int n : {55, 56, 60}) {
        SCOPED_TRACE(n);
        PartsRun run;
        run.name = "colours" + std::to_string(n);
        StandardTexts(run);
        std::vector<int> costs;
        for (int c = 0; c < n; ++c) {
            run.AddColour("C" + std::to_string(c), (c * 4) % 256, (c * 9) % 256, (c * 13) % 256, true);
            costs.push_back(3);
        }
        run.AddStone("3005", 1, 1, costs);
        run.Start(30, 12);
        // Colour c covers 1 + c % 7 studs; the rest of the map is colour 0.
        std::vector<int> studs;
        for (int c = 0; c < n; ++c) studs.insert(studs.end(), 1 + c % 7, c);
        for (int i = 0; i < 30 * 12; ++i) run.Piece(i % 30, i / 30, i < static_cast<int>(studs.size()) ? studs[i] : 0, 1, 1);
        if (n == 55) {
            run.Expect(0, "B56", "fill", "55");
            run.Expect(0, "palette", "55", "[216, 230, 190]");   // colour 54: 216, 486 % 256, 702 % 256
        }
        if (n == 60) run.Expect(0, "warning", "text", Quote("More than 54 colours (60) \rSome colours share a palette entry."));
        WriteAndCheck(run);
    }
}

// LibreOffice shows the stud map's numbers, not "###": two-digit colour numbers, column numbers up to 30 and
// the Ministeck cost formulas over prices typed with a decimal comma all render as numbers.
TEST(PartsList, LibreOfficeShowsEveryNumber) {
    const std::string soffice = LibreOffice();
    if (soffice.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    PartsRun run;
    run.name = "digits";
    StandardTexts(run);
    run.controls.library = Library::Ministeck;
    for (int c = 0; c < 25; ++c) run.AddColour("C" + std::to_string(c), (c * 10) % 256, (c * 37) % 256, 90, true);
    const char* kinds[] = {"1x1", "1x2", "1x3", "2x2", "L-shape"};
    const int sizes[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 2}};
    for (int k = 0; k < 5; ++k) run.AddStone(kinds[k], sizes[k][0], sizes[k][1], std::vector<int>(25, 0));
    run.Start(30, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x) run.Piece(x, y, (x + 3 * y) % 25, 1, 1);
    run.sets = std::vector<int>(25, 1);
    run.strips = std::vector<int>(25, 2);
    run.setPrice = "1,25";
    run.stripPrice = "0,50";
    TempFolder folder;
    const std::string xls = folder.File("digits.xls");
    WritePartsList(run.Inputs(), xls);
    std::string output;
    EXPECT_EQ(RunCheck("check_libreoffice.py", "'" + soffice + "' " + xls + " " + folder.Path() + " --shown 25 30 56.25",
                       output),
              0)
        << output;
}

}  // namespace
}  // namespace tessarium
