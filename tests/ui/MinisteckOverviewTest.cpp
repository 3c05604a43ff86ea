#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "UiTestSupport.h"
#include "shell/PrepCommands.h"
#include "shell/TableCommands.h"
#include "ui/LegoCostForm.h"
#include "ui/MinisteckOverviewWindow.h"

namespace tessarium::ui::testing {
namespace {

class MinisteckOverviewTest : public WindowTest {
protected:
    // The window with a photo and the Ministeck table, the library type applied as a table change does.
    MainWindow& OpenForMinisteck() {
        MainWindow& w = Open();
        EXPECT_TRUE(w.UsePicture(Photo("rocket.jpg")));
        Session& s = w.session();
        EXPECT_TRUE(ReadTableFile(s, std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/Ministeck.xml"));
        EXPECT_TRUE(s.controls.library == Library::Ministeck);
        // The shipped table has no prices: give every kind its own, so the cost window has figures to show.
        for (int k = 0; k < s.table.StoneCount(); ++k)
            for (int c = 0; c < s.table.ColourCount(); ++c) s.table.Entry(k, c).cost = 7 * (k + 1);
        SetLibraryType(s);
        w.SyncFromSession();
        return w;
    }

    // Create mosaic, accepting any message the run shows.
    void Run(MainWindow& w) {
        QTimer pump;
        QObject::connect(&pump, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        });
        pump.start(0);
        QTest::mouseClick(Find<QPushButton>("MosaicBtn"), Qt::LeftButton);
        pump.stop();
        ASSERT_TRUE(w.session().engine.MosaicExists);
    }

    // Clicks `button` and returns the overview window it opened (the newest one).
    MinisteckOverviewWindow* Click(MainWindow& w, const char* button) {
        const auto before = w.findChildren<MinisteckOverviewWindow*>();
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        Settle();
        for (MinisteckOverviewWindow* opened : w.findChildren<MinisteckOverviewWindow*>())
            if (!before.contains(opened)) return opened;
        return nullptr;
    }

    static QString Shown(QWidget* window, const QString& name) {
        auto* label = window->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }
};

// Before a run both buttons are off; after a Ministeck run "Show cost" opens the cost overview: on top, sized by
// the table, a named row per colour, a cost in at least one cell of every used colour and the cost of the pieces
// laid as its total, and
// "   -" everywhere in the unused colours. "Show amount" opens a new window whose counts per colour add up to the
// pieces laid in that colour.
TEST_F(MinisteckOverviewTest, CostAndAmountWindowsAfterAMinisteckRun) {
    MainWindow& w = OpenForMinisteck();
    EXPECT_FALSE(Find<QPushButton>("CostBtn")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("AmountBtn")->isEnabled());
    Run(w);
    ASSERT_TRUE(Find<QPushButton>("CostBtn")->isEnabled());
    ASSERT_TRUE(Find<QPushButton>("AmountBtn")->isEnabled());

    const Session& s = w.session();
    const int S = s.table.StoneCount(), N = s.table.ColourCount();
    ASSERT_EQ(s.usage.Stones(), S);
    ASSERT_EQ(s.usage.Colours(), N);

    MinisteckOverviewWindow* cost = Click(w, "CostBtn");
    ASSERT_NE(cost, nullptr);
    EXPECT_TRUE(cost->isVisible());
    EXPECT_TRUE(cost->isWindow());
    EXPECT_TRUE(cost->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(cost->windowTitle(), "Tessarium - Ministeck cost per piece and color");
    EXPECT_EQ(cost->size(), QSize(S * 42 + 256, N * 20 + 130));

    int usedColours = 0;
    for (int c = 0; c < N; ++c) {
        auto* name = cost->findChild<QLineEdit*>(QStringLiteral("ColourName%1").arg(c));
        ASSERT_NE(name, nullptr) << c;
        EXPECT_EQ(name->text(), "  " + QString::fromStdString(s.table.colours[c].name));
        EXPECT_TRUE(name->isReadOnly());
        int shownCells = 0;
        for (int k = 0; k < S; ++k)
            if (Shown(cost, QStringLiteral("Cell%1x%2").arg(k).arg(c)) != "   -") ++shownCells;
        const double total = Shown(cost, QStringLiteral("RowTotal%1").arg(c)).toDouble();
        double laidCost = 0;
        for (int k = 0; k < S; ++k) laidCost += s.usage.At(k, c) * 7.0 * (k + 1) / s.table.unity;
        EXPECT_NEAR(total, laidCost, 0.006) << s.table.colours[c].name;
        if (s.colourUsed[static_cast<size_t>(c)] == 1) {
            ++usedColours;
            EXPECT_GT(shownCells, 0) << s.table.colours[c].name;
            EXPECT_GT(total, 0.0) << s.table.colours[c].name;
        } else {
            EXPECT_EQ(shownCells, 0) << s.table.colours[c].name;
            EXPECT_EQ(total, 0.0) << s.table.colours[c].name;
        }
    }
    EXPECT_GT(usedColours, 1);

    MinisteckOverviewWindow* amount = Click(w, "AmountBtn");
    ASSERT_NE(amount, nullptr);
    EXPECT_NE(amount, cost);
    EXPECT_TRUE(amount->isVisible());
    EXPECT_EQ(amount->windowTitle(), "Tessarium - Ministeck pieces per color");
    for (int c = 0; c < N; ++c) {
        long long laid = 0, shown = 0;
        for (int k = 0; k < S; ++k) {
            laid += s.usage.At(k, c);
            const QString text = Shown(amount, QStringLiteral("Cell%1x%2").arg(k).arg(c));
            if (text != "   -") shown += text.trimmed().toLongLong();
        }
        EXPECT_EQ(shown, laid) << s.table.colours[c].name;
        EXPECT_EQ(Shown(amount, QStringLiteral("RowTotal%1").arg(c)).trimmed().toLongLong(), laid);
    }
    cost->close();
    // Escape closes the overview, as it closes a dialog.
    QPointer<MinisteckOverviewWindow> closing(amount);
    QTest::keyClick(amount, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closing.isNull() || !closing->isVisible());
}

// With Lego selected the buttons open the Lego cost form, never the Ministeck overview.
TEST_F(MinisteckOverviewTest, LegoShowsTheLegoCostFormNotTheOverview) {
    MainWindow& w = Open();
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    pump.start(0);
    QTest::mouseClick(Find<QPushButton>("MosaicBtn"), Qt::LeftButton);
    pump.stop();
    ASSERT_TRUE(w.session().engine.MosaicExists);
    EXPECT_TRUE(Find<QPushButton>("CostBtn")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("AmountBtn")->isEnabled());
    w.ShowCostForm(true);
    EXPECT_TRUE(w.findChildren<MinisteckOverviewWindow*>().isEmpty());
    EXPECT_EQ(w.findChildren<LegoCostFormWindow*>().size(), 1);
}

}  // namespace
}  // namespace tessarium::ui::testing
