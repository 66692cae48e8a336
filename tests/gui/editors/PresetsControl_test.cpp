// The presets control's dialog on the presets popup's own layer: where it opens, what comes into
// view with it and what closes with the popup.

#include "tests/gui/editors/BrowserFixture.h"

#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/PopupDialog.h"

namespace {

class PresetsControlTest : public BrowserFixture {};

// The dialog opens on the presets popup's own layer: the popup stays in view beneath it, comes
// into view with it when the dialog is asked for while the popup is closed (an import from the
// presets page), and takes the dialog with it when it closes.
TEST_F(PresetsControlTest, DialogOpensOnThePresetsPopupsOwnLayer)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    PopupDialog& presets = control->presetsPopup();
    PopupDialog& dialog = control->dialog().popup();
    EXPECT_EQ(dialog.host(), presets.attachedWidget());

    const struct {
        const char* name;
        bool popupOpen;
    } cases[] = {{"from the open popup", true}, {"with the popup closed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.popupOpen) {
            ASSERT_TRUE(control->onClick(nullptr));
        }
        ASSERT_TRUE(control->openNewPresetDialog());
        EXPECT_EQ(presets.attachedPage(), &dialog);
        EXPECT_TRUE(screen_->popupFrame()->isCurrentPage(&presets)) << "the popup is in view beneath the dialog";

        ASSERT_TRUE(dialog.closeIfCurrent());
        EXPECT_TRUE(screen_->popupFrame()->isCurrentPage(&presets)) << "closing the dialog shows the popup";
        ASSERT_TRUE(control->openNewPresetDialog());
        ASSERT_TRUE(presets.closeIfCurrent());
        EXPECT_FALSE(control->dialog().isShowing()) << "the dialog closes with its popup";
        EXPECT_EQ(screen_->popupFrame()->currentPage(), nullptr);
    }
}

} // namespace
