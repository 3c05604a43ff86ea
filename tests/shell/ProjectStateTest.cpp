/*
 * Checks that a session stays consistent when tables and projects are opened, when opening fails,
 * and when a run is cancelled or breaks off. Most steps go through the command set, as a user's
 * click would, and the scripted host records the messages and lets a test act in the middle of a
 * run. Projects are written by one session and often opened in a second, fresh one, so that
 * nothing can survive in memory and pass for something read from the file. Damaged projects are
 * made by editing the text of a valid one, which leaves a single fault in each. Refused projects
 * are judged by comparing a snapshot of the session taken before with one taken after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "platform/IniFile.h"
#include "shell/Command.h"
#include "shell/Configuration.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/PrepCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/SessionFixture.h"
#include "shell/SizeCommands.h"
#include "shell/Startup.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

// Gives an empty string, not an error, for a file that cannot be opened.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes the first occurrence only. A missing search text is reported as a test failure, because
// an unedited project would otherwise be opened as if it had the fault under test.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the text lacks " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// What opening a project must leave alone when it fails.
struct SessionPicture {
    // The fields hold copies, so later changes to the session cannot reach a snapshot already
    // taken.
    int colours = 0;
    std::string firstColour, tableFile, previousTableFile, sourceFile;
    double studsAcross = 0, studsDown = 0, multiplier = 0;
    GrayEngine grayEngine{};
    bool wall = false, mosaicExists = false;
    float cellRatio = 0;
    PixelBuffer picture;

    // The picture comes from originalPicture, the copy without colour adjustments, so tweaks such
    // as redWeight do not show up as a difference. A table without colours gives an empty first
    // name instead of an access past the end.
    static SessionPicture Of(const Session& s) {
        SessionPicture p;
        p.colours = s.table.ColourCount();
        p.firstColour = p.colours > 0 ? s.table.colours[0].name : "";
        p.tableFile = s.tableFile;
        p.previousTableFile = s.previousTableFile;
        p.sourceFile = s.sourceFile;
        p.studsAcross = s.controls.studsAcross;
        p.studsDown = s.controls.studsDown;
        p.multiplier = s.controls.outputMultiplier;
        p.grayEngine = s.controls.grayEngine;
        p.wall = s.controls.wall;
        p.mosaicExists = s.engine.MosaicExists;
        p.cellRatio = s.engine.CellRatio;
        p.picture = s.originalPicture.pixels;
        return p;
    }
    // Uses EXPECT throughout, so one run reports every field that differs.
    void ExpectSame(const SessionPicture& o, const std::string& what) const {
        EXPECT_EQ(colours, o.colours) << what;
        EXPECT_EQ(firstColour, o.firstColour) << what;
        EXPECT_EQ(tableFile, o.tableFile) << what;
        EXPECT_EQ(previousTableFile, o.previousTableFile) << what;
        EXPECT_EQ(sourceFile, o.sourceFile) << what;
        EXPECT_EQ(studsAcross, o.studsAcross) << what;
        EXPECT_EQ(studsDown, o.studsDown) << what;
        EXPECT_EQ(multiplier, o.multiplier) << what;
        EXPECT_EQ(grayEngine, o.grayEngine) << what;
        EXPECT_EQ(wall, o.wall) << what;
        EXPECT_EQ(mosaicExists, o.mosaicExists) << what;
        EXPECT_EQ(cellRatio, o.cellRatio) << what;
        // Compared inside EXPECT_TRUE so that a failure prints this short text and not two whole
        // pixel buffers.
        EXPECT_TRUE(picture == o.picture) << what << ": the source picture changed";
    }
};

// Adds to the session fixture a way to start with the built-in table and a picture, a second table
// that can be told apart from it by its four colours, and separate sessions for reopening what the
// first one saved.
class ProjectState : public SessionTest {
protected:
    // The built-in table, read as at start-up, and a picture at `width` studs.
    void Start(const std::string& photo, int width) {
        // The table is read first, and the file name and width are set before LoadPicture, which
        // works from them. A failed ASSERT here leaves only Start; the calling test goes on.
        session.tableFile = WriteBuiltinTable(session.folders.work);
        ASSERT_TRUE(ReadTableFile(session, session.tableFile));
        session.sourceFile = Photo(photo);
        session.controls.studsAcross = width;
        LoadPicture(session);
        session.resultBase = (root / "results" / photo).string() + "_result";
    }

    // A table file of four colours other than the built-in ones.
    std::string OtherTableFile() {
        ColourTable table = MakeTable({{"Lime", 164, 189, 70},
                                       {"Dark Blue", 32, 58, 86},
                                       {"Orange", 218, 133, 64},
                                       {"Light Grey", 160, 165, 169}});
        // The table is written from a session of its own, so that making the file does not touch
        // the session under test.
        Session other;
        UseTable(other, table);
        const std::string path = (root / "data" / "other.xml").string();
        DatasetWriteContext context{other.table, other.controls, other.sourceFile, other.bricks, 0, 0, false};
        WriteDatasetLego(path, false, context);
        return path;
    }

    // A second session as after start-up with the built-in table.
    struct Fresh {
        // Members are destroyed in reverse order, so the host declared first outlives the session
        // that was initialised with it.
        ScriptedUiHost ui;
        Session session;
    };
    // Held by pointer, so the session and its host keep their addresses when the result is handed
    // to the test.
    std::unique_ptr<Fresh> FreshSession() {
        auto fresh = std::make_unique<Fresh>();
        InitSession(fresh->session, fresh->ui);
        fresh->session.tableFile = WriteBuiltinTable(fresh->session.folders.work);
        EXPECT_TRUE(ReadTableFile(fresh->session, fresh->session.tableFile));
        return fresh;
    }

    // Runs the same commands as the window; tests that call a function such as OpenProjectFile
    // directly skip this layer and its CommandResult.
    const CommandSet commands = CommandSet::Standard();
};

// ---- Open table ---------------------------------------------------------------------------------------------

TEST_F(ProjectState, ATableOpenedAfterARunEndsTheMosaicSoItsProjectFitsAfresh) {
    // The bricks of the finished run belong to the old table. If the mosaic still counted as
    // existing after the new table came in, the project would pair those bricks with colours they
    // were not made from.
    Start("rocket.jpg", 32);
    const CommandResult made = commands.Run(session, CommandId::CreateMosaic);
    ASSERT_TRUE(made.Done()) << made.message;
    ASSERT_TRUE(session.engine.MosaicExists);
    ASSERT_TRUE(commands.Run(session, CommandId::OpenTable, {OtherTableFile()}).Done());
    EXPECT_FALSE(session.engine.MosaicExists);

    const std::string project = (root / "data" / "after-table.xml").string();
    SaveProjectFile(session, project);
    // Without a mosaic the project holds no data block, and this absence makes the opening session
    // fit the bricks itself.
    EXPECT_EQ(ReadText(project).find("<data>"), std::string::npos);

    auto fresh = FreshSession();
    Session& s = fresh->session;
    ASSERT_TRUE(OpenProjectFile(s, project));
    EXPECT_EQ(s.table.ColourCount(), 4);
    // The count alone could be right with one stud covered twice and another left bare, so the
    // next check looks at each stud. The usage table is a separate tally and has to reach the same
    // total.
    EXPECT_EQ(CoveredStuds(s.bricks), s.engine.W * s.engine.H);
    EXPECT_TRUE(EveryStudCoveredOnce(s.bricks));
    EXPECT_EQ(StudsOfUsage(s), s.engine.W * s.engine.H);
}

// A data block can be present and still describe nothing. Opening must then fit the bricks afresh,
// as it does for a project without the block, rather than show an empty mosaic.
TEST_F(ProjectState, AProjectWhoseDataBlockHoldsNoBricksIsFittedAfresh) {
    Start("rocket.jpg", 32);
    ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    const std::string project = (root / "data" / "empty-data.xml").string();
    SaveProjectFile(session, project);
    // The data block as an earlier version wrote it after "Open table": every row empty.
    std::string text = ReadText(project);
    // Everything from the data block to the end is cut off and replaced by two empty columns, with
    // the dataset element closed again so that the file remains well-formed.
    const size_t data = text.find("<data>");
    ASSERT_NE(data, std::string::npos);
    text = text.substr(0, data) + "<data><ver column=\"0\"/><ver column=\"1\"/></data></dataset>\n";
    WriteFileAtomic(project, text);

    auto fresh = FreshSession();
    ASSERT_TRUE(OpenProjectFile(fresh->session, project));
    EXPECT_TRUE(EveryStudCoveredOnce(fresh->session.bricks));
    EXPECT_EQ(CoveredStuds(fresh->session.bricks), fresh->session.engine.W * fresh->session.engine.H);
}

// A failed OpenTable must leave both file names as they were. The configuration is written from
// them, so a wrong name would send the next start to a table that cannot be read.
TEST_F(ProjectState, ATableThatCannotBeReadKeepsTheTableNamesAndTheConfigurationNamesTheTableInUse) {
    Start("rocket.jpg", 32);
    const std::string other = OtherTableFile();
    ASSERT_TRUE(commands.Run(session, CommandId::OpenTable, {other}).Done());
    // Opening the other table has moved the built-in one to previousTableFile. Both names are now
    // set and differ, so a swap or a shift by the failed opening would show.
    const std::string builtin = session.previousTableFile;
    ASSERT_EQ(session.tableFile, other);
    const int colours = session.table.ColourCount();
    const std::string firstName = session.table.colours.at(0).name;

    // The first text fails at once as XML. The second is well-formed and fails only at the red
    // value, after a colour has already been started, which would show a reader that fills the
    // table in use directly.
    struct Broken {
        const char* name;
        const char* text;
    } broken[] = {{"not-xml.xml", "this is not a table"},
                  {"bad-value.xml",
                   "<?xml version=\"1.0\"?><dataset><unity>100</unity><library>Lego</library><folder></folder>"
                   "<set number=\"1\"><color number=\"1\"><name>A</name><red>x</red><green>0</green>"
                   "<blue>0</blue></color></set><bricks/></dataset>"}};
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        const std::string path = (root / b.name).string();
        WriteFileAtomic(path, b.text);
        ui.messages.clear();
        EXPECT_FALSE(commands.Run(session, CommandId::OpenTable, {path}).Done());
        EXPECT_FALSE(ui.messages.empty());
        EXPECT_EQ(session.tableFile, other);
        EXPECT_EQ(session.previousTableFile, builtin);
        // The table in use is the one before, not what the broken file held up to its fault.
        EXPECT_EQ(session.table.ColourCount(), colours);
        EXPECT_EQ(session.table.colours.at(0).name, firstName);
        // Written and read back inside the loop, so each failed opening is checked for what would
        // reach the disk.
        WriteConfiguration(session);
        const IniFile ini = IniFile::Load(ConfigurationPath(session.folders));
        EXPECT_EQ(ini.ReadString("Directories", "DataFile", ""), other);
        EXPECT_EQ(ini.ReadString("Directories", "OldDataFile", ""), builtin);
    }
}

// Start-up tries the configured table, then the previous one, then the built-in one. A file that
// exists but is damaged has to be passed over just like a missing one.
TEST_F(ProjectState, StartUpFallsBackFromATableThatExistsButCannotBeRead) {
    const std::string other = OtherTableFile();
    const std::string broken = (root / "broken.xml").string();
    WriteFileAtomic(broken, "<dataset><unity>100</unity>");   // cut off: not well-formed
    struct Case {
        const char* name;
        std::string dataFile, oldDataFile;
        // Tells the tables apart by their size: 4 for the other table, 8 for the built-in one.
        int colours;   // of the table read
        std::string tableFile;
    } cases[] = {
        {"broken table, readable previous one", broken, other, 4, other},
        {"broken table and broken previous one", broken, broken, 8, "builtin"},
        {"missing table, broken previous one", (root / "gone.xml").string(), broken, 8, "builtin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUiHost host;
        Session s;
        InitSession(s, host);
        s.startupComplete = false;
        std::filesystem::create_directories(root / "data" / "Settings");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the start-up code reads it.
        std::ofstream(root / "data" / "Settings" / "LegoConfig.ini")
            << "[Directories]\nDataFile=" << c.dataFile << "\nOldDataFile=" << c.oldDataFile << "\n";
        CreateMainWindowState(s, s.folders);
        ASSERT_TRUE(FirstActivation(s, FirstActivationSteps{}));
        EXPECT_EQ(s.table.ColourCount(), c.colours);
        // The built-in table's path depends on the session's work folder, so the case list holds a
        // marker that is resolved here.
        const std::string expected =
            c.tableFile == "builtin" ? s.folders.work + "/" + kBuiltinTableFileName : c.tableFile;
        EXPECT_EQ(s.tableFile, expected);
        // The reader's error, then one warning that says which table is used instead.
        ASSERT_FALSE(host.messages.empty());
        // Earlier messages depend on how many tables failed, so the check takes the last one. It
        // names the broken file even in the third case, where the first table was missing and the
        // previous one was broken.
        EXPECT_EQ(host.messages.back().kind, MessageKind::Warning);
        EXPECT_NE(host.messages.back().text.find(broken), std::string::npos) << host.messages.back().text;
        EXPECT_NE(host.messages.back().text.find(expected), std::string::npos) << host.messages.back().text;
    }
}

// ---- Open project: all or nothing -------------------------------------------------------------------------

class OpenProjectAllOrNothing : public ProjectState {
protected:
    // A project of the other table on the camera picture, 40 studs wide, with its own settings.
    std::string SavedProject() {
        // Built in a session of its own with values unlike those Before sets: 4 colours instead of
        // 8, 40 studs instead of 32, another picture. Anything taken over from a refused project
        // therefore shows in the snapshot. The checks are EXPECT because ASSERT cannot be used in
        // a function that returns a value.
        auto maker = FreshSession();
        Session& s = maker->session;
        EXPECT_TRUE(OpenTable(s, OtherTableFile()));
        s.sourceFile = Photo("camera.png");
        s.controls.studsAcross = 40;
        LoadPicture(s);
        s.controls.outputMultiplier = 12;
        s.controls.grayEngine = GrayEngine::Grayscale;
        s.resultBase = (root / "results" / "camera_result").string();
        EXPECT_EQ(MosaicApproach(s).status, CommandStatus::Done);
        const std::string project = (root / "data" / "camera-project.xml").string();
        SaveProjectFile(s, project);
        return project;
    }

    // The session as a user has it before opening: the built-in table, the rocket at 32 studs, a result.
    void Before() {
        // A finished mosaic has to exist, because losing it is one of the things a failed opening
        // could do.
        Start("rocket.jpg", 32);
        ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
        ui.messages.clear();
    }

    // Opens `project` through the command; it must fail with exactly one error message that contains `says`,
    // and leave the session as it was.
    void ExpectRefused(const std::string& project, const std::string& says, const std::string& what) {
        SCOPED_TRACE(what);
        // Taken anew on each call, since the run at the end of this function changes the session
        // again.
        const SessionPicture before = SessionPicture::Of(session);
        ui.messages.clear();
        const CommandResult result = commands.Run(session, CommandId::OpenProject, {project});
        EXPECT_EQ(result.status, CommandStatus::Failed);
        ASSERT_EQ(ui.messages.size(), 1u) << ui.messages.back().text;
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_NE(ui.messages[0].text.find(says), std::string::npos) << ui.messages[0].text;
        SessionPicture::Of(session).ExpectSame(before, what);
        // The session still works as before.
        ui.messages.clear();
        // The snapshot covers chosen fields; a full run also shows that the table, picture and
        // settings still work together.
        EXPECT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    }
};

// The picture is a separate file that the project only names, so it can fail although the project
// itself is sound. By then the table and the settings have been read, and none of that may have
// reached the session.
TEST_F(OpenProjectAllOrNothing, AProjectWhosePictureIsMissingChangesNothing) {
    const std::string project = SavedProject();
    Before();
    const std::string gone = (root / "gone.png").string();
    const std::string text = Replace(ReadText(project), Photo("camera.png"), gone);
    const std::string path = (root / "data" / "no-picture.xml").string();
    WriteFileAtomic(path, text);
    ExpectRefused(path, gone, "missing picture");

    const std::string unreadable = (root / "unreadable.png").string();
    // This file exists, so a test for existence lets it through and the failure comes from
    // decoding it.
    WriteFileAtomic(unreadable, "not a picture");
    WriteFileAtomic(path, Replace(ReadText(project), Photo("camera.png"), unreadable));
    ExpectRefused(path, unreadable, "unreadable picture");

    // The same project with its picture opens and takes everything over.
    ASSERT_TRUE(commands.Run(session, CommandId::OpenProject, {project}).Done());
    EXPECT_EQ(session.table.ColourCount(), 4);
    EXPECT_EQ(session.sourceFile, Photo("camera.png"));
    EXPECT_EQ(session.engine.W, 40);
    EXPECT_EQ(session.controls.outputMultiplier, 12);
}

// Each case changes one value of a valid project to one its control cannot hold. The search texts
// must match the saved file exactly, so a change to the values SavedProject sets needs the same
// change here.
TEST_F(OpenProjectAllOrNothing, SettingsOutsideTheirControlsAreRefusedNamingTheElement) {
    const std::string project = SavedProject();
    Before();
    const std::string text = ReadText(project);
    struct Case {
        const char* from;
        const char* to;
        // Expected in the error message as settings/ plus this name.
        const char* element;
    } cases[] = {
        {"<grayengine>0</grayengine>", "<grayengine>9</grayengine>", "grayengine"},
        {"<ditherengine>0</ditherengine>", "<ditherengine>7</ditherengine>", "ditherengine"},
        {"<multiplier>12</multiplier>", "<multiplier>0</multiplier>", "multiplier"},
        {"<multiplier>12</multiplier>", "<multiplier>-5</multiplier>", "multiplier"},
        {"<multiplier>12</multiplier>", "<multiplier>2000</multiplier>", "multiplier"},
        {"<multiplier>12</multiplier>", "<multiplier>100000</multiplier>", "multiplier"},
        {"<horsize>40</horsize>", "<horsize>5</horsize>", "horsize"},
        {"<filteramount>50</filteramount>", "<filteramount>101</filteramount>", "filteramount"},
        {"<filtertype>17</filtertype>", "<filtertype>44</filtertype>", "filtertype"},
        {"<depth>5</depth>", "<depth>0</depth>", "depth"},
        {"<dithermix>100</dithermix>", "<dithermix>-1</dithermix>", "dithermix"},
        {"<redweight>0</redweight>", "<redweight>11</redweight>", "redweight"},
        {"<blueweight>0</blueweight>", "<blueweight>-11</blueweight>", "blueweight"},
    };
    for (const Case& c : cases) {
        // Cases for the same element share a file name, and each overwrites the one before.
        const std::string path = (root / "data" / (std::string("bad-") + c.element + ".xml")).string();
        WriteFileAtomic(path, Replace(text, c.from, c.to));
        ExpectRefused(path, std::string("settings/") + c.element, c.to);
    }
    // A project missing one of its settings is refused too, instead of taking over the part before the gap.
    const std::string path = (root / "data" / "no-dithermix.xml").string();
    // A missing element gives the general read error, unlike a value out of range, which is
    // reported with its name.
    WriteFileAtomic(path, Replace(text, "<dithermix>100</dithermix>", ""));
    ExpectRefused(path, kDatasetReadErrorMessage, "missing element");
}

// ---- Wall projects ----------------------------------------------------------------------------------------------

TEST_F(ProjectState, AWallProjectReopensWithTheSamePartsCostAndPicture) {
    // The project has to carry enough to rebuild a wall exactly: the mode, the cell ratio and
    // which stone lies where. Parts, cost and pixels of the reopened session are compared with
    // those of the session that made it.
    ColourTable table = MakeTable({{"White", 242, 243, 242},
                                   {"Black", 27, 42, 52},
                                   {"Red", 196, 40, 27},
                                   {"Blue", 13, 105, 171},
                                   {"Yellow", 245, 205, 47}});
    // A 2 x 3 beside the 1 x 1, 1 x 2, 2 x 2 and 2 x 4 of the table.
    Stone twoByThree;
    twoByThree.ID = "3021";
    twoByThree.width = 2;
    twoByThree.height = 3;
    table.stones.push_back(twoByThree);
    // Stones and entries run in parallel, so the new stone needs a row of its own at the same
    // index. It starts as a copy of the 2 x 2 row and then gets a cost of 13, so that mixing up
    // the two stones would also change the estimated cost.
    table.entries.push_back(table.entries[2]);
    for (StoneColour& entry : table.entries.back()) entry.cost = 13;
    UseTable(session, table);
    // Written and opened again, so the run works with a table read from a file and not with the
    // one built in memory.
    const std::string tableFile = (root / "data" / "wall-table.xml").string();
    WriteDatasetLego(tableFile, false,
                     DatasetWriteContext{session.table, session.controls, session.sourceFile, session.bricks, 0, 0,
                                         false});
    ASSERT_TRUE(OpenTable(session, tableFile));
    session.sourceFile = Photo("rocket.jpg");
    session.controls.studsAcross = 48;
    LoadPicture(session);
    SetSidewaysMosaic(session, true);
    session.resultBase = (root / "results" / "wall").string();
    ASSERT_EQ(MosaicApproach(session).status, CommandStatus::Done);   // the wall question is answered Yes
    // The wall used the stones a top view cannot tell apart from others: 1 x 2 end-on, 2 x 2 and 2 x 3.
    std::vector<int> used(static_cast<size_t>(session.usage.Stones()), 0);
    // Adds up the pieces of each stone over its colours. The index is the stone's place in the
    // table: 1 is the 1 x 2, 2 the 2 x 2 and 4 the added 2 x 3.
    for (int s = 0; s < session.usage.Stones(); ++s)
        for (int c = 0; c < session.usage.Colours(); ++c) used[s] += session.usage.At(s, c);
    ASSERT_GT(used[1], 0);
    // Either stone will do, since the fitting decides which of them it lays.
    ASSERT_GT(used[2] + used[4], 0);
    const std::string project = (root / "data" / "wall.xml").string();
    SaveProjectFile(session, project);
    EXPECT_NE(ReadText(project).find("<wall>True</wall>"), std::string::npos);

    auto fresh = FreshSession();
    Session& s = fresh->session;
    ASSERT_TRUE(OpenProjectFile(s, project));
    EXPECT_TRUE(s.controls.wall);
    EXPECT_EQ(s.engine.CellRatio, kWallCellRatio);
    EXPECT_EQ(s.engine.W, session.engine.W);
    EXPECT_EQ(s.engine.H, session.engine.H);
    // The grid is compared cell by cell, because equal totals could hide stones that changed
    // places.
    EXPECT_EQ(s.usage.grid.cells, session.usage.grid.cells);
    EXPECT_FLOAT_EQ(s.engine.EstimatedCost, session.engine.EstimatedCost);
    EXPECT_EQ(s.resultImage.width, session.resultImage.width);
    EXPECT_EQ(s.resultImage.height, session.resultImage.height);
    EXPECT_TRUE(s.resultImage.pixels == session.resultImage.pixels);

    // A top-view project opened in a wall session switches the wall off again.
    SaveProjectFile(s, project);
    // A top view is marked by leaving the wall element out, so opening must reset the mode when
    // the element is absent and not just set it when present.
    const std::string topView = (root / "data" / "top.xml").string();
    WriteFileAtomic(topView, Replace(ReadText(project), "<wall>True</wall>", ""));
    ASSERT_TRUE(OpenProjectFile(s, topView));
    EXPECT_FALSE(s.controls.wall);
    EXPECT_EQ(s.engine.CellRatio, 1.0f);
}

// ---- Cancelled and failed runs ------------------------------------------------------------------------------

TEST_F(ProjectState, ACancelledRunShowsWhatItsPassesMadeAndSavesThat) {
    // A cancelled run leaves matched colours but no complete layout. The result picture then has
    // to show those colours, and saving must not list parts from the run before.
    Start("rocket.jpg", 32);
    // Automatic saving is off, so the files checked below come from the Save mosaic command.
    session.controls.autoSave = false;
    ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    const Image previous = session.resultImage;
    const int W = session.engine.W, H = session.engine.H, M = session.engine.Multiplier;

    struct Case {
        const char* name;
        // Pump 8 comes while rows are still being matched; H + 2 comes just after the last of the
        // H rows.
        int pump;           // Cancel is clicked at this pump of the run
        bool matchedAll;    // matching had finished
    } cases[] = {{"cancel during matching", 8, false}, {"cancel at the start of fitting", H + 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host keeps counting from run to run, so the count starts again for each case.
        ui.pumps = 0;
        ui.onPump = [&]() {
            if (ui.pumps == c.pump) {
                EXPECT_TRUE(commands.Run(session, CommandId::CancelMosaic).Done());
            }
        };
        // Without a change the new picture could equal the previous one, and the comparison below
        // could not tell a fresh result from a stale one.
        session.controls.redWeight = 5;   // another picture than the previous run's
        ColorTweakChange(session);
        EXPECT_EQ(commands.Run(session, CommandId::CreateMosaic).status, CommandStatus::Cancelled);
        // The callback refers to this case and would cancel later runs too, so it is removed as
        // soon as the run returns.
        ui.onPump = nullptr;
        bool unmatched = false;
        // A negative colour marks a stud that matching has not reached.
        for (int colour : session.mosaic.colour) unmatched = unmatched || colour < 0;
        EXPECT_EQ(unmatched, !c.matchedAll);

        // The result is the matched picture, stud by stud, at the result's size.
        ASSERT_EQ(session.resultImage.width, W * M);
        ASSERT_EQ(session.resultImage.height, H * M);
        EXPECT_FALSE(session.resultImage.pixels == previous.pixels);
        // Samples the middle of each stud's M x M square, away from its edges: with M = 20, stud
        // (1, 0) is read at (30, 10).
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(session.resultImage.At(x * M + M / 2, y * M + M / 2), Opaque(session.mosaic.Rgb(x, y)))
                    << x << "," << y;

        // Save mosaic writes that picture, and no parts list for bricks that were never laid.
        const std::string saved = (root / "results" / (std::string("cancelled") + std::to_string(c.pump))).string();
        // A parts list left under this name would be taken for one written by the save below.
        std::filesystem::remove(saved + ".xls");
        ASSERT_TRUE(commands.Run(session, CommandId::SaveMosaic, {saved + ".jpg"}).Done());
        EXPECT_TRUE(FileExists(saved + ".jpg"));
        EXPECT_FALSE(FileExists(saved + ".xls"));
    }
    // A run that completes shows its bricks again, and Save mosaic lists their parts.
    ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    // The counterpart to the cancelled cases: once a layout exists, the same command writes the
    // parts list as well.
    EXPECT_TRUE(EveryStudCoveredOnce(session.bricks));
    const std::string saved = (root / "results" / "complete").string();
    ASSERT_TRUE(commands.Run(session, CommandId::SaveMosaic, {saved + ".jpg"}).Done());
    EXPECT_TRUE(FileExists(saved + ".xls"));
}

// The exception is thrown from the host's pump and so passes up through the running command. It
// must come back as a failed result, and the state that marks a run as active has to be undone, or
// the command would stay disabled.
TEST_F(ProjectState, AfterARunFailsOnAnErrorOfAnyKindTheNextCreateMosaicWorks) {
    Start("rocket.jpg", 32);
    const struct {
        const char* name;
        // Both types derive from std::logic_error, so a handler for std::runtime_error alone would
        // miss them.
        std::function<void()> raise;
    } failures[] = {{"out_of_range", [] { throw std::out_of_range("index out of range"); }},
                    {"logic_error", [] { throw std::logic_error("broken invariant"); }}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        ui.pumps = 0;
        ui.onPump = [&]() {
            if (ui.pumps == 12) f.raise();
        };
        const CommandResult failed = commands.Run(session, CommandId::CreateMosaic);
        ui.onPump = nullptr;
        EXPECT_EQ(failed.status, CommandStatus::Failed);
        EXPECT_TRUE(commands.IsEnabled(session, CommandId::CreateMosaic));
        // Drops what the failed run reported, so that the check below concerns the second run
        // alone.
        ui.messages.clear();
        const CommandResult again = commands.Run(session, CommandId::CreateMosaic);
        EXPECT_TRUE(again.Done()) << again.message;
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(EveryStudCoveredOnce(session.bricks));
        EXPECT_EQ(StudsOfUsage(session), session.engine.W * session.engine.H);
    }
}

// ---- Picture library options -------------------------------------------------------------------------------------

TEST_F(ProjectState, PictureLibraryOptionsNeedACompletePictureSetAndNeverGiveABlankResult) {
    // The picture options depend on the table: they are offered when it names a picture for every
    // stone and colour, and withdrawn when another table lacks them. The built-in table has none,
    // so both start out disabled.
    Start("rocket.jpg", 32);
    EXPECT_FALSE(session.table.picturesComplete);
    EXPECT_FALSE(session.view.photoMosaicEnabled);
    EXPECT_FALSE(session.view.picturesForLayoutEnabled);

    // A table naming a picture for every stone and colour.
    const std::string pictures = (root / "pictures").string();
    std::filesystem::create_directories(pictures);
    std::string stones;
    // Two stones in two colours, 1 x 1 and 1 x 2, make four entries, each with its own picture
    // file.
    for (const char* id : {"3024", "3023"}) {
        const int h = std::string(id) == "3024" ? 1 : 2;
        std::string entries;
        for (int n = 1; n <= 2; ++n) {
            const std::string file = std::string(id) + "-" + std::to_string(n) + ".jpg";
            // The file must exist but is no real picture: the table counts as complete without its
            // content being decoded.
            WriteFileAtomic(pictures + "/" + file, "x");
            entries += "<color number=\"" + std::to_string(n) + "\"><name>c</name><width>1</width><height>" +
                       std::to_string(h) + "</height><cost>5</cost><amount>0</amount><file>" + file +
                       "</file></color>";
        }
        stones += std::string("<stone ID=\"") + id + "\">" + entries + "</stone>";
    }
    const std::string complete = (root / "data" / "pictures.xml").string();
    WriteFileAtomic(complete,
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dataset><unity>100</unity><library>Lego</library>"
                    "<folder>" + pictures + "</folder><bricklink>False</bricklink><combo>False</combo>"
                    "<set number=\"2\"><color number=\"1\"><name>White</name><red>250</red><green>250</green>"
                    "<blue>250</blue></color><color number=\"2\"><name>Black</name><red>20</red><green>20</green>"
                    "<blue>20</blue></color></set><bricks>" + stones + "</bricks></dataset>\n");
    ASSERT_TRUE(commands.Run(session, CommandId::OpenTable, {complete}).Done());
    ASSERT_TRUE(session.table.picturesComplete);
    EXPECT_TRUE(session.view.photoMosaicEnabled);
    EXPECT_FALSE(session.view.picturesForLayoutEnabled);   // until "Apply" is checked
    session.controls.photoMosaic = true;
    // Setting the control directly does not update the view, so this call makes the second option
    // available.
    ResetColors(session, true);
    EXPECT_TRUE(session.view.picturesForLayoutEnabled);

    // "Use pictures for layout" still gives the bricks, not a white sheet.
    session.controls.picturesForLayout = true;
    session.controls.autoSave = true;
    ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    // The table's black has a red value of 20 and its white 250, so one pixel below 128 proves
    // that the result is not a blank sheet.
    int dark = 0;
    for (Argb pixel : session.resultImage.pixels) dark += RedOf(pixel) < 128 ? 1 : 0;
    EXPECT_GT(dark, 0);
    // The saved file is checked too, as it is written separately. JPEG alters colours slightly,
    // which the limit of 128 tolerates where an exact comparison would not.
    const Image saved = ReadImageFile(session.resultBase + ".jpg");
    int savedDark = 0;
    for (Argb pixel : saved.pixels) savedDark += RedOf(pixel) < 128 ? 1 : 0;
    EXPECT_GT(savedDark, 0);

    // Back to a table without pictures: both options off and disabled.
    ASSERT_TRUE(commands.Run(session, CommandId::OpenTable, {session.previousTableFile}).Done());
    EXPECT_FALSE(session.view.photoMosaicEnabled);
    EXPECT_FALSE(session.view.picturesForLayoutEnabled);
    // Disabling the options is not enough: a box left checked but greyed out would still steer the
    // next run.
    EXPECT_FALSE(session.controls.photoMosaic);
    EXPECT_FALSE(session.controls.picturesForLayout);
}

}  // namespace
}  // namespace tessarium::testing
