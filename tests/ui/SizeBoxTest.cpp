#include <QAbstractButton>
#include <QSpinBox>
#include <cmath>

#include "UiTestSupport.h"

namespace tessarium::ui::testing {
namespace {

using SizeBoxTest = WindowTest;

// The size boxes show the size the next run builds: a tall picture (the landscape photo turned) at the widest
// size asks for more rows than the vertical box holds, also with a wall's flatter rows.
TEST_F(SizeBoxTest, TheBoxesShowTheSizeARunBuilds) {
    struct Case {
        const char* name;
        bool turned, wall;
        int across;
    };
    const Case cases[] = {
        {"landscape", false, false, 1296},
        {"turned", true, false, 1296},
        {"turned wall", true, true, 1296},
        {"turned small", true, false, 200},
    };
    MainWindow& w = Open();
    Session& s = w.session();
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    auto* across = Find<QSpinBox>("HorSize");
    auto* down = Find<QSpinBox>("VerSize");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* turn = Find<QAbstractButton>("CBVer");
        auto* wall = Find<QAbstractButton>("CBSideways");
        if (turn->isChecked() != c.turned) turn->click();
        if (wall->isChecked() != c.wall) wall->click();
        across->setValue(c.across - 2);
        across->setValue(c.across);
        Settle();
        // What a run takes: the rounded controls (the pass picture and the grids are made of that size).
        EXPECT_EQ(across->value(), static_cast<int>(std::lround(s.controls.studsAcross)));
        EXPECT_EQ(down->value(), static_cast<int>(std::lround(s.controls.studsDown)));
        EXPECT_EQ(down->value(), s.engine.H);
        EXPECT_LE(s.controls.studsDown, down->maximum());
        EXPECT_GE(s.controls.studsDown, down->minimum());
    }
}

}  // namespace
}  // namespace tessarium::ui::testing
