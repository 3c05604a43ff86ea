#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/ColourTable.h"
#include "outputs/Dataset.h"
#include "shell/Session.h"
#include "support/BrickLinkColours.h"
#include "support/ScriptedUiHost.h"
#include "support/TempFolder.h"

namespace tessarium::testing {

inline std::string PhotoPath(const std::string& name) {
    return std::string(TESSARIUM_SOURCE_DIR) + "/tests/data/photos/" + name;
}

// A session as the program has it after start-up, with its work and data folders in a fresh temporary folder
// (removed when the test ends).
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp.Path();
        std::filesystem::create_directories(root / "work");
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "results");
        InitSession(session, ui);
    }

    // A copy of a test photo in the test's own folder: results are saved beside the picture, and the
    // repository's test data must stay untouched.
    std::string Photo(const std::string& name) {
        std::filesystem::path copy = root / name;
        if (!std::filesystem::exists(copy)) std::filesystem::copy_file(PhotoPath(name), copy);
        return copy.string();
    }

    void InitSession(Session& s, ScriptedUiHost& host) {
        s.ui = &host;
        s.folders.work = (root / "work").string();
        s.folders.data = (root / "data").string();
        s.folders.program = std::string(TESSARIUM_BIN_DIR);
        s.texts.Load(std::string(TESSARIUM_SOURCE_DIR) + "/data/Languages/English.lan");
        s.view.mosaicButtonCaption = s.texts.Text(TextId::CreateMosaic);
        s.startupComplete = true;
        s.controls.saveWorkbook = false;
    }

    // Makes `table` the session's table as a read would leave it: every colour checked, lookups and shades.
    static void UseTable(Session& s, ColourTable table) {
        for (BrickColour& c : table.colours) {
            c.enabled = c.inUse = true;
            c.argb = MakeArgb(c.red, c.green, c.blue);
        }
        for (Stone& stone : table.stones) stone.enabled = true;
        s.table = std::move(table);
        FillStoneBySize(s.table);
        BuildEntryTexts(s.table);
        ComputeShades(s.table, s.controls.depthIntensity, s.controls.shadeDepth);
    }

    TempFolder temp;
    std::filesystem::path root;
    ScriptedUiHost ui;
    Session session;
};

// A table of the given colours (name, r, g, b) with the stones 1x1, 1x2, 2x2 and 2x4 in every colour, the
// larger ones cheaper per stud so fitting uses them.
inline ColourTable MakeTable(const std::vector<std::tuple<std::string, int, int, int>>& colours) {
    ColourTable table;
    table.library = "Lego";
    int number = 1;
    for (const auto& [name, r, g, b] : colours) {
        BrickColour c;
        c.number = number++;
        c.name = name;
        c.red = r;
        c.green = g;
        c.blue = b;
        table.colours.push_back(c);
    }
    struct Kind { const char* id; int w, h, cost; };
    for (Kind k : {Kind{"3024", 1, 1, 4}, {"3023", 1, 2, 6}, {"3022", 2, 2, 10}, {"3020", 2, 4, 16}}) {
        Stone s;
        s.ID = k.id;
        s.width = k.w;
        s.height = k.h;
        table.stones.push_back(s);
        std::vector<StoneColour> entries(colours.size());
        for (auto& e : entries) {
            e.available = true;
            e.cost = k.cost;
        }
        table.entries.push_back(entries);
    }
    return table;
}

// The BrickLink colour list (id, name, hex) of the test data as table colours.
inline std::vector<std::tuple<std::string, int, int, int>> BrickLinkColours() {
    std::vector<std::tuple<std::string, int, int, int>> colours;
    for (const BrickColour& c :
         ReadBrickLinkColours(std::string(TESSARIUM_SOURCE_DIR) + "/tests/data/bricklink/colours.csv"))
        colours.emplace_back(c.name, c.red, c.green, c.blue);
    return colours;
}

inline int CoveredStuds(const BrickGrid& grid) {
    int sum = 0;
    for (const BrickCell& cell : grid.cells)
        if (cell.studhor > 0 && cell.studver > 0) sum += cell.studhor * cell.studver;
    return sum;
}

// Sum over the usage matrix of stones times their studs.
inline int StudsOfUsage(const Session& s) {
    int sum = 0;
    for (int st = 0; st < s.usage.Stones(); ++st)
        for (int c = 0; c < s.usage.Colours(); ++c)
            sum += s.usage.At(st, c) * s.table.stones[st].width * s.table.stones[st].height;
    return sum;
}

// Every stud lies under exactly one piece.
inline bool EveryStudCoveredOnce(const BrickGrid& grid) {
    std::vector<int> hits(static_cast<size_t>(grid.W) * grid.H, 0);
    for (int x = 0; x < grid.W; ++x)
        for (int y = 0; y < grid.H; ++y) {
            const BrickCell& cell = grid.At(x, y);
            if (cell.studhor <= 0 || cell.studver <= 0) continue;
            for (int i = x; i < x + cell.studhor; ++i)
                for (int j = y; j < y + cell.studver; ++j) {
                    if (i >= grid.W || j >= grid.H) return false;
                    ++hits[static_cast<size_t>(j) * grid.W + i];
                }
        }
    for (int h : hits)
        if (h != 1) return false;
    return true;
}

}  // namespace tessarium::testing
