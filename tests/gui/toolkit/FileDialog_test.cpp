// The window's open and save dialogs over the built-in screen, driven as the window's input
// drives them: the folder's entries through the filter, entering folders, a typed name with the
// default extension, the open dialog's refusal of a missing file, the save dialog's replace
// question, and every way of cancelling, each answered exactly once.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/toolkit/FileDialog.h"
#include "gui/toolkit/PopupDialog.h"
#include "ShownInTree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

constexpr const char* kFilter = "Zorvik Rurez Settings files (*.rurez)|*.rurez||";

class FileDialogTest : public ScreenFixture {
public:
    struct Answer {
        bool chosen = false;
        std::string path;
    };

    void SetUp() override
    {
        ScreenFixture::SetUp();
        screen_ = loadBuiltInScreen();
        ASSERT_NE(screen_, nullptr);
        dialog_ = std::make_unique<FileDialog>(screen_->creationContext(), *screen_->popupOverlay());
        input_ = std::make_unique<ScreenInput>(*screen_);
        // The folder the dialogs start in: two settings files, another file, a hidden one and a
        // sub-folder with a settings file of its own.
        folder_ = fs::path(dir_.file("files"));
        fs::create_directories(folder_ / "Sub folder");
        for (const fs::path& f : {folder_ / "b.rurez", folder_ / "A.RUREZ", folder_ / "notes.txt",
                                  folder_ / ".hidden.rurez", folder_ / "Sub folder" / "inner.rurez"})
            std::ofstream(f) << "[Preset info]\n";
    }
    void TearDown() override
    {
        // The dialog's widgets go while the window that may still point at them is there.
        dialog_.reset();
        input_.reset();
        screen_.reset();
        ScreenFixture::TearDown();
    }

    void open(FileDialog::Kind kind)
    {
        answers_.clear();
        ASSERT_TRUE(dialog_->open(kind, kFilter, ".rurez", folder_.string(), [this](bool chosen, const std::string& p) {
            answers_.push_back(Answer {chosen, p});
        }));
        frame();
    }
    void frame() { drawFrame(*screen_, Size {1302, 800}); }
    void click(Widget& w)
    {
        frame();
        ASSERT_TRUE(shownInTree(w)) << "not shown";
        input_->click(w);
        frame();
    }
    void clickEntry(const std::string& name)
    {
        const auto& entries = dialog_->entries();
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
        ASSERT_NE(it, entries.end()) << name;
        click(dialog_->entryButton(static_cast<size_t>(it - entries.begin())));
    }
    // Types into the name entry (in edit mode since the dialog opened).
    void type(const std::string& text)
    {
        for (char c : text)
            input_->window().input().onCharacter(static_cast<unsigned char>(c));
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const FileDialog::Entry& e : dialog_->entries())
            out.push_back(e.name);
        return out;
    }
    std::string inFolder(const std::string& name) const { return (folder_ / name).string(); }

    std::unique_ptr<Screen> screen_;
    std::unique_ptr<FileDialog> dialog_;
    std::unique_ptr<ScreenInput> input_;
    fs::path folder_;
    std::vector<Answer> answers_;
};

} // namespace

TEST_F(FileDialogTest, ListsFoldersThenTheFilesTheFilterLetsThroughAndEntersFolders)
{
    open(FileDialog::Kind::Open);
    EXPECT_TRUE(dialog_->isShowing());
    EXPECT_EQ(dialog_->title().text(), "Open");
    EXPECT_EQ(dialog_->fileType().text(), "Zorvik Rurez Settings files (*.rurez)");
    EXPECT_EQ(dialog_->folder(), folder_.string());
    EXPECT_EQ(names(), (std::vector<std::string> {"..", "Sub folder", "A.RUREZ", "b.rurez"}));

    clickEntry("Sub folder");
    EXPECT_EQ(dialog_->folder(), inFolder("Sub folder"));
    EXPECT_EQ(names(), (std::vector<std::string> {"..", "inner.rurez"}));
    clickEntry("..");
    EXPECT_EQ(dialog_->folder(), folder_.string());
    // A typed folder is entered too, and the name entry is emptied.
    click(dialog_->nameEntry());
    type("Sub folder");
    click(dialog_->okButton());
    EXPECT_EQ(dialog_->folder(), inFolder("Sub folder"));
    EXPECT_EQ(dialog_->typedName(), "");
    EXPECT_TRUE(answers_.empty()) << "entering folders answers nothing";
    EXPECT_TRUE(dialog_->isShowing());
}

TEST_F(FileDialogTest, OpenChoosesAnExistingFileOnly)
{
    const struct {
        const char* typed;
        const char* chosen; // null: refused
    } cases[] = {
        {"b.rurez", "b.rurez"},
        {"b", "b.rurez"},             // the default extension
        {"notes.txt", "notes.txt"},   // a typed name passes whatever the filter
        {"missing.rurez", nullptr},
        {"missing", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        open(FileDialog::Kind::Open);
        type(c.typed);
        input_->key(OsKeyEnter);
        frame();
        if (c.chosen == nullptr) {
            EXPECT_TRUE(answers_.empty());
            EXPECT_TRUE(dialog_->isShowing());
            EXPECT_NE(dialog_->message().text().find("File not found"), std::string::npos) << dialog_->message().text();
            ASSERT_TRUE(dialog_->cancel());
        } else {
            ASSERT_EQ(answers_.size(), 1u);
            EXPECT_TRUE(answers_[0].chosen);
            EXPECT_EQ(answers_[0].path, inFolder(c.chosen));
            EXPECT_FALSE(dialog_->isShowing());
        }
    }
    // A click takes a file's name; a second click on it opens it.
    open(FileDialog::Kind::Open);
    clickEntry("A.RUREZ");
    EXPECT_EQ(dialog_->typedName(), "A.RUREZ");
    EXPECT_TRUE(answers_.empty());
    clickEntry("A.RUREZ");
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].path, inFolder("A.RUREZ"));
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing)
{
    open(FileDialog::Kind::Save);
    EXPECT_EQ(dialog_->title().text(), "Save As");
    type("new preset");
    click(dialog_->okButton());
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_TRUE(answers_[0].chosen);
    EXPECT_EQ(answers_[0].path, inFolder("new preset.rurez"));
    EXPECT_FALSE(fs::exists(inFolder("new preset.rurez"))) << "the dialog writes nothing";

    // An existing file: "No" goes back to the dialog, "Yes" chooses it.
    open(FileDialog::Kind::Save);
    clickEntry("b.rurez");
    click(dialog_->okButton());
    EXPECT_TRUE(answers_.empty());
    ASSERT_TRUE(dialog_->isAskingToReplace());
    EXPECT_EQ(dialog_->replaceText().text(), "b.rurez already exists.\nDo you want to replace it?");
    click(dialog_->keepButton());
    EXPECT_TRUE(dialog_->isShowing());
    EXPECT_TRUE(answers_.empty());
    // Escape on the question is a "No" too.
    click(dialog_->okButton());
    ASSERT_TRUE(dialog_->isAskingToReplace());
    input_->key(OsKeyEscape);
    EXPECT_TRUE(dialog_->isShowing());
    EXPECT_TRUE(answers_.empty());
    click(dialog_->okButton());
    click(dialog_->replaceButton());
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_TRUE(answers_[0].chosen);
    EXPECT_EQ(answers_[0].path, inFolder("b.rurez"));
    EXPECT_FALSE(dialog_->isShowing());
    EXPECT_FALSE(dialog_->isAskingToReplace());

    // A folder that does not exist is refused.
    open(FileDialog::Kind::Save);
    type("no such folder/x");
    click(dialog_->okButton());
    EXPECT_TRUE(answers_.empty());
    EXPECT_NE(dialog_->message().text().find("does not exist"), std::string::npos) << dialog_->message().text();
}

TEST_F(FileDialogTest, EveryWayOutButAChoiceCancelsOnce)
{
    const struct {
        const char* way;
        std::function<void(FileDialogTest&)> act;
    } ways[] = {
        {"Cancel button", [](FileDialogTest& t) { t.click(t.dialog_->cancelButton()); }},
        // The first Escape leaves the name entry, the second closes the dialog.
        {"Escape", [](FileDialogTest& t) {
             t.input_->key(OsKeyEscape);
             t.input_->key(OsKeyEscape);
         }},
        {"press outside", [](FileDialogTest& t) {
             t.input_->moveTo(Point {2, 795});
             t.input_->window().dispatchPointerEvent(EVENT_LEFT_PRESS);
             t.input_->window().dispatchPointerEvent(EVENT_LEFT_RELEASE);
         }},
        {"close cross", [](FileDialogTest& t) { t.click(t.dialog_->layer().closeIcon()); }},
        {"dialog destroyed", [](FileDialogTest& t) { t.dialog_.reset(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        if (!dialog_)
            dialog_ = std::make_unique<FileDialog>(screen_->creationContext(), *screen_->popupOverlay());
        open(FileDialog::Kind::Save);
        type("typed");
        w.act(*this);
        frame();
        ASSERT_EQ(answers_.size(), 1u);
        EXPECT_FALSE(answers_[0].chosen);
        EXPECT_EQ(answers_[0].path, "");
        if (dialog_) {
            EXPECT_FALSE(dialog_->isOpen());
            EXPECT_FALSE(dialog_->isShowing());
        }
    }
    EXPECT_FALSE(fs::exists(inFolder("typed.rurez")));
}
