/*
 * Runs the same picture through the mosaic command with the cost optimiser off and on, and checks
 * that the option lowers the cost, keeps the whole area covered and survives being stored. The
 * fixture's run helper builds a table, loads a photo and lays the bricks in the shared session, so
 * each run replaces the usage, bricks and texts of the one before. The persistence test then
 * carries the option through the configuration file and project files into fresh sessions, each
 * preset so that a read which leaves the option alone would show.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "layout/CostOptimiser.h"
#include "outputs/Dataset.h"
#include "platform/IniFile.h"
#include "shell/Command.h"
#include "shell/Configuration.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/SessionFixture.h"
#include "shell/Startup.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

class OptimiseOption : public SessionTest {
protected:
    // A 40-stud mosaic of the rocket photo with four colours, fitted with the optimiser on or off.
    void RunMosaic(bool optimise) {
        UseTable(session, MakeTable({{"White", 242, 243, 242}, {"Black", 27, 42, 52}, {"Red", 196, 40, 27},
                                     {"Blue", 13, 105, 171}}));
        const std::string file = (root / "data" / "optimise.xml").string();
        // The writer takes the table from the session, so UseTable has to come first; OpenTable
        // then loads that file as the session's table.
        WriteDatasetLego(file, false,
                         DatasetWriteContext{session.table, session.controls, session.sourceFile, session.bricks, 0, 0,
                                             false});
        ASSERT_TRUE(OpenTable(session, file));
        session.sourceFile = Photo("rocket.jpg");
        session.controls.studsAcross = 40;
        session.controls.optimiseCost = optimise;
        LoadPicture(session);
        session.resultBase = (root / "results" / "rocket").string();
        ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    }

    // Sum of the brick areas in studs: a 2 x 4 cell adds 8, and a cell whose studhor or studver is
    // zero or negative adds nothing.
    long long Covered() const {
        long long studs = 0;
        for (const BrickCell& cell : session.bricks.cells)
            if (cell.studhor > 0 && cell.studver > 0) studs += static_cast<long long>(cell.studhor) * cell.studver;
        return studs;
    }

    const CommandSet commands = CommandSet::Standard();
};

TEST_F(OptimiseOption, RunWithTheOptionCostsLessAndSaysWhatItSaved) {
    RunMosaic(false);
    // Taken before the second run, which overwrites session.usage.
    const long long fixed = UsageCost(session.table, session.usage);
    EXPECT_TRUE(session.view.optimiseSavingText.empty());

    RunMosaic(true);
    const long long optimised = UsageCost(session.table, session.usage);
    EXPECT_LT(optimised, fixed);
    EXPECT_EQ(Covered(), static_cast<long long>(session.engine.W) * session.engine.H);
    // EstimatedCost is in the table's whole cost units; only the label's amounts are divided by
    // unity.
    EXPECT_FLOAT_EQ(session.engine.EstimatedCost, static_cast<float>(optimised));
    // "Optimised: <saving> EUR saved against the fixed scan (<fixed scan's cost> EUR)"
    const std::string& text = session.view.optimiseSavingText;
    // The difference is divided before rounding, so with a unity of 100 a saving of 250 reads
    // 2.50.
    char saving[32], fixedText[32];
    std::snprintf(saving, sizeof saving, "%3.2f", static_cast<double>(fixed - optimised) / session.table.unity);
    std::snprintf(fixedText, sizeof fixedText, "%3.2f", static_cast<double>(fixed) / session.table.unity);
    EXPECT_NE(text.find(saving), std::string::npos) << text;
    EXPECT_NE(text.find(fixedText), std::string::npos) << text;
}

TEST_F(OptimiseOption, ConfigurationAndProjectKeepTheOption) {
    session.controls.optimiseCost = true;
    WriteConfiguration(session);
    const std::string config = (root / "data" / "Settings" / "LegoConfig.ini").string();
    EXPECT_EQ(IniFile::Load(config).ReadString("Settings", "OptimiseCost", ""), "1");
    ScriptedUiHost otherUi;
    Session other;
    InitSession(other, otherUi);
    ASSERT_TRUE(ReadConfiguration(other));
    EXPECT_TRUE(other.controls.optimiseCost);
    // Switched off again, the key written before says so.
    other.controls.optimiseCost = false;
    WriteConfiguration(other);
    EXPECT_EQ(IniFile::Load(config).ReadString("Settings", "OptimiseCost", ""), "0");

    // A configuration without the key leaves the option off.
    std::filesystem::remove(config);
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before it
        // is read.
        std::ofstream(config) << "[Settings]\nShowGuides=1\n";
    }
    Session plain;
    InitSession(plain, otherUi);
    // Starts on, so the final false can only come from the read.
    plain.controls.optimiseCost = true;
    ReadConfiguration(plain);
    EXPECT_FALSE(plain.controls.optimiseCost);

    // Projects: the element is written only with the option on, and read back.
    for (bool on : {true, false}) {
        RunMosaic(on);
        const std::string project = (root / "data" / (on ? "on.xml" : "off.xml")).string();
        SaveProjectFile(session, project);
        std::stringstream text;
        text << std::ifstream(project).rdbuf();
        EXPECT_EQ(text.str().find("<optimise>") != std::string::npos, on);
        Session reopened;
        InitSession(reopened, otherUi);
        // Starts at the opposite value: for the project without the element, opening it must
        // actively switch the option off.
        reopened.controls.optimiseCost = !on;
        reopened.tableFile = WriteBuiltinTable(reopened.folders.work);
        ASSERT_TRUE(ReadTableFile(reopened, reopened.tableFile));
        ASSERT_TRUE(OpenProjectFile(reopened, project));
        EXPECT_EQ(reopened.controls.optimiseCost, on);
    }
}

}  // namespace
}  // namespace tessarium::testing
