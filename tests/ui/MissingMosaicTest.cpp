#include <QAction>
#include <QLabel>

#include "UiTestSupport.h"

namespace tessarium::ui::testing {
namespace {

using MissingMosaicTest = WindowTest;

// Before a mosaic exists, Print mosaic and Print special can be chosen and say in the status bar that a mosaic
// is needed, opening nothing; Save mosaic's wording is used.
TEST_F(MissingMosaicTest, PrintingItemsSayAMosaicIsNeeded) {
    MainWindow& w = Open();
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    const QString needed = QString::fromStdString(w.session().texts.Text(TextId::NoMosaicYet));
    ASSERT_FALSE(needed.isEmpty());
    for (const char* item : {"Printmosaic1", "Printspecial1"}) {
        SCOPED_TRACE(item);
        w.session().view.activityText.clear();
        w.SyncFromSession(false);
        auto* action = Find<QAction>(item);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        Settle();
        EXPECT_EQ(QString::fromStdString(w.session().view.activityText), needed);
        EXPECT_EQ(Find<QLabel>("ActivityPanel")->toolTip(), needed);
        EXPECT_EQ(w.findChild<QWidget*>("PrintPopup"), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

}  // namespace
}  // namespace tessarium::ui::testing
