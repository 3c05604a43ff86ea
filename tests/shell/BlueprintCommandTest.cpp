#include "shell/BlueprintCommand.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>

#include "outputs/BlueprintFixtures.h"
#include "platform/AtomicFile.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/SessionFixture.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

class PrintSpecialTest : public SessionTest {
protected:
    // A finished mosaic of W x H studs laid with 1 x 1 bricks of colour 0, without running the pipeline.
    void FakeMosaic(int W, int H) {
        session.table = BlueprintTable({{"White", 255, 255, 255}, {"Black", 33, 33, 33}});
        session.engine.W = W;
        session.engine.H = H;
        session.engine.MosaicExists = true;
        session.bricks.Reset(W, H);
        FillPieces(session.bricks, 0, 0, W, H, 1, 1, 0);
        session.sourceFile = (root / "photo.jpg").string();
        session.resultsFolder = (root / "results").string();
    }
    std::string Pdf() const { return (root / "results" / "photo.pdf").string(); }

    std::string PdfInfo(const std::string& key) const {
        std::string out;
        RunCommand("pdfinfo " + Quote(Pdf()), &out);
        size_t at = out.find(key + ":");
        if (at == std::string::npos) return {};
        size_t start = out.find_first_not_of(' ', at + key.size() + 1);
        return out.substr(start, out.find('\n', start) - start);
    }
};

TEST_F(PrintSpecialTest, NothingHappensWithoutAMosaic) {
    PrintSpecial(session);
    EXPECT_FALSE(session.printPanel.shown);
    EXPECT_EQ(session.printPanel.pagesText, "0");
    session.sourceFile = (root / "photo.jpg").string();
    EXPECT_FALSE(PrintSpecialPages(session));
    EXPECT_FALSE(std::filesystem::exists(root / "photo.pdf"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PrintSpecialTest, PanelShowsThePageCountOfTheStudsPerPage) {
    FakeMosaic(64, 48);
    PrintSpecial(session);
    EXPECT_TRUE(session.printPanel.shown);
    EXPECT_EQ(session.printPanel.pagesText, "4");
    session.printPanel.studsAcross = 16;
    CalculateSpecialPages(session);
    EXPECT_EQ(session.printPanel.pagesText, "8");
    session.printPanel.studsDown = 48;
    CalculateSpecialPages(session);
    EXPECT_EQ(session.printPanel.pagesText, "4");
    PrintCancel(session);
    EXPECT_FALSE(session.printPanel.shown);
    EXPECT_EQ(BlueprintPath(session), Pdf());
}

// A real run on a photo, then Print: the file lands in the results folder (beside the picture), is opened,
// and has 2 x 1 grid pages and the key.
TEST_F(PrintSpecialTest, PrintAfterARunWritesOpensAndClosesThePanel) {
    REQUIRE_PDF_TOOLS();
    ASSERT_TRUE(ReadTableFile(session, WriteBuiltinTable(session.folders.work)));
    session.sourceFile = Photo("rocket.jpg");
    session.controls.studsAcross = 48;
    LoadPicture(session);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    ASSERT_EQ(session.engine.H, 32);
    ui.messages.clear();

    PrintSpecial(session);
    EXPECT_EQ(session.printPanel.pagesText, "2");
    ASSERT_TRUE(PrintSpecialPages(session));
    const std::string pdf = (root / "rocket.pdf").string();
    ASSERT_TRUE(FileExists(pdf));
    EXPECT_EQ(ui.opened, std::vector<std::string>{pdf});
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_FALSE(session.printPanel.shown);
    EXPECT_FALSE(session.blueprintBusy);
    std::string out;
    EXPECT_EQ(RunCommand("qpdf --check " + Quote(pdf), &out), 0) << out;
    RunCommand("pdfinfo " + Quote(pdf), &out);
    EXPECT_NE(out.find("Pages:           3"), std::string::npos) << out;
    EXPECT_NE(out.find("595 x 842 pts (A4)"), std::string::npos) << out;
    // The key names the colours with the language's word for colour.
    RunCommand("pdftotext -f 3 -l 3 " + Quote(pdf) + " -", &out);
    EXPECT_NE(out.find("Tessarium color codes"), std::string::npos) << out;
    EXPECT_NE(out.find("8 = Purple (id 24)"), std::string::npos) << out;   // its place in the list from 1, its id

    // Inches: the next Print writes US Letter pages over the same file.
    session.controls.units = Units::Inches;
    ASSERT_TRUE(PrintSpecialPages(session));
    RunCommand("pdfinfo " + Quote(pdf), &out);
    EXPECT_NE(out.find("612 x 792 pts (letter)"), std::string::npos) << out;
}

TEST_F(PrintSpecialTest, HeldFileGivesTheWarningAndStaysUntouched) {
    FakeMosaic(32, 32);
    PrintSpecial(session);
    WriteFileAtomic(Pdf(), "the old blueprint");
    int fd = open(Pdf().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);  // a viewer holding the file

    EXPECT_FALSE(PrintSpecialPages(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(ui.messages[0].text,
              session.texts.Text(TextId::PdfFileInUse) + "\r" + session.texts.Text(TextId::CloseItAndPrintAgain));
    EXPECT_FALSE(session.texts.Text(TextId::PdfFileInUse).empty());
    EXPECT_EQ(ReadWholeFile(Pdf()), "the old blueprint");
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(session.printPanel.shown);
    EXPECT_FALSE(session.blueprintBusy);

    // Released, the next Print replaces it.
    flock(fd, LOCK_UN);
    close(fd);
    EXPECT_TRUE(PrintSpecialPages(session));
    EXPECT_EQ(ReadWholeFile(Pdf()).substr(0, 5), "%PDF-");
}

TEST_F(PrintSpecialTest, RequestWhileBusyDoesNothing) {
    FakeMosaic(32, 32);
    PrintSpecial(session);
    session.blueprintBusy = true;
    EXPECT_FALSE(PrintSpecialPages(session));
    EXPECT_FALSE(FileExists(Pdf()));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(session.blueprintBusy);
    EXPECT_TRUE(session.printPanel.shown);
}

// A layout cell with a colour the table does not hold: the pages drawn so far are saved and opened, the error
// is shown, and the flag is cleared for the next try.
TEST_F(PrintSpecialTest, DrawingErrorSavesThePartialDocumentAndSaysWhy) {
    REQUIRE_PDF_TOOLS();
    FakeMosaic(64, 32);
    session.bricks.At(40, 3) = {5, 1, 1};
    PrintSpecial(session);
    EXPECT_TRUE(PrintSpecialPages(session));
    EXPECT_EQ(ui.opened, std::vector<std::string>{Pdf()});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_NE(ui.messages[0].text.find("column 41, row 4"), std::string::npos) << ui.messages[0].text;
    EXPECT_FALSE(session.blueprintBusy);
    EXPECT_EQ(PdfInfo("Pages"), "2");
}

TEST_F(PrintSpecialTest, UnwritableFolderShowsTheErrorAndKeepsThePanelOpen) {
    FakeMosaic(32, 32);
    session.resultsFolder = (root / "missing" / "folder").string();
    PrintSpecial(session);
    EXPECT_FALSE(PrintSpecialPages(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_NE(ui.messages[0].text.find("photo.pdf"), std::string::npos) << ui.messages[0].text;
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(session.printPanel.shown);
    EXPECT_FALSE(session.blueprintBusy);
}

}  // namespace
}  // namespace tessarium::testing
