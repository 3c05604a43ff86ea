#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "UiTestSupport.h"
#include "engine/MosaicSize.h"
#include "ui/SettingsPages.h"

namespace tessarium::ui::testing {
namespace {

using SettingsPopupTest = WindowTest;

// "Mosaic size" then "Preferences": the popup holds only the Preferences panel and the size panel is back on
// its page.
TEST_F(SettingsPopupTest, OnePanelAtATime) {
    MainWindow& w = Open();
    SettingsPages& pages = w.settings();
    QTest::mouseClick(Find<QPushButton>("ControlSizeBtn"), Qt::LeftButton);
    PopupWindow* popup = pages.Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->windowTitle(), "Mosaic size");
    QWidget* sizePanel = pages.PagePanel(SettingsPages::Size);
    EXPECT_EQ(sizePanel->parentWidget(), popup);
    EXPECT_EQ(pages.DockedPanel(), SettingsPages::Size);

    QTest::mouseClick(Find<QPushButton>("ControlPrefBtn"), Qt::LeftButton);
    EXPECT_EQ(pages.Popup(), popup);   // the popup is reused
    EXPECT_EQ(popup->windowTitle(), "Preferences");
    QWidget* prefPanel = pages.PagePanel(SettingsPages::Preferences);
    int panelsInPopup = 0;
    for (int i = 0; i < SettingsPages::Count; ++i) panelsInPopup += pages.PagePanel(i)->parentWidget() == popup;
    EXPECT_EQ(panelsInPopup, 1);
    EXPECT_EQ(prefPanel->parentWidget(), popup);
    EXPECT_EQ(sizePanel->parentWidget(), pages.Page(SettingsPages::Size));
    EXPECT_EQ(popup->size(), prefPanel->size());

    popup->close();
    EXPECT_FALSE(pages.PopupShown());
    QTest::mouseClick(Find<QPushButton>("ControlSizeBtn"), Qt::LeftButton);
    EXPECT_TRUE(pages.Popup()->isVisible());
    EXPECT_TRUE(pages.PopupShown());
    // Escape from a control inside the pop-up closes it, as it closes a dialog.
    QTest::keyClick(sizePanel->findChildren<QWidget*>().front(), Qt::Key_Escape);
    EXPECT_FALSE(pages.PopupShown());
}

// The panels' controls write the session fields of their names and run their handlers.
TEST_F(SettingsPopupTest, PanelControlsWriteTheSession) {
    MainWindow& w = Open();
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    Session& s = w.session();

    Find<QCheckBox>("CBHue")->click();
    EXPECT_TRUE(s.controls.includeHue);
    Find<QRadioButton>("RBTypeTwo")->click();
    EXPECT_TRUE(s.controls.accuracy == Accuracy::H);
    EXPECT_FALSE(s.controls.accuracy == Accuracy::M);
    EXPECT_FALSE(s.controls.accuracy == Accuracy::X);

    // A new width runs the size bookkeeping: the height follows the picture's aspect and the size panel shows it.
    Find<QSpinBox>("HorSize")->setValue(96);
    EXPECT_EQ(s.controls.studsAcross, 96);
    const int expectedH = AutomaticVerticalSize(s.engine.PictureWidth, s.engine.PictureHeight, 96, 1.0f);
    EXPECT_EQ(s.controls.studsDown, expectedH);
    EXPECT_EQ(Find<QSpinBox>("VerSize")->value(), expectedH);
    EXPECT_TRUE(Find<QLabel>("SizePanel")->text().contains("76.8 x"));

    // The wall switches the automatic crop off and disables it; back in top view it returns.
    Find<QCheckBox>("CBSideways")->click();
    EXPECT_TRUE(s.controls.wall);
    EXPECT_FALSE(Find<QCheckBox>("CBAutoCrop")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("CBAutoCrop")->isChecked());
    Find<QCheckBox>("CBSideways")->click();
    EXPECT_TRUE(Find<QCheckBox>("CBAutoCrop")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CBAutoCrop")->isChecked());
}

}  // namespace
}  // namespace tessarium::ui::testing
