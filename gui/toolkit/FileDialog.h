#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/ItemButton.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/TextEntryField.h"
#include "gui/toolkit/TextLabel.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PanelWidget;
class PopupDialog;

// The window's open and save dialogs. One popup on a layer of its own above every other popup
// shows the entries of one folder (its sub-folders, then the files the filter lets through), a
// file-name entry, the file type the filter names, and the OK and Cancel buttons. A click on a
// folder enters it; a click on a file takes its name, a second click on it chooses it. A typed
// name is taken relative to the folder shown (a path that starts with "/" as it is); one that
// names a folder enters it, one without an extension gets the default extension. The open dialog
// chooses only a file that exists; the save dialog asks before it replaces one ("Yes" chooses it,
// "No" and the question's own closing return to the dialog). Cancel, the close cross, Escape and a
// press outside the dialog cancel it. The dialog never changes the process's current folder.
//
// Each open() is answered exactly once: with the chosen file's full path, or cancelled (also by
// the destructor of a dialog still open). GUI thread only.
class FileDialog {
public:
    enum class Kind { Open, Save };
    // chosen: a file was chosen, path is its full path; else cancelled (path empty).
    using Answer = std::function<void(bool chosen, const std::string& path)>;

    // One entry of the folder shown.
    struct Entry {
        std::string name;
        bool folder = false;
    };

    // overlay: where the dialog's layer stands (the screen's popup overlay: the dialog stands
    // above every layer added there before it).
    FileDialog(const GuiContext& context, PanelWidget& overlay);
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    // Shows the dialog. filter: "Description (*.ext)|*.ext||" (the first description and its
    // patterns, separated by ";"; no filter lets every file through); defaultExtension: ".ext";
    // folder: where it starts (empty: the process's current folder). False, with nothing shown
    // and the answer never called, while a dialog is open.
    bool open(Kind kind, const std::string& filter, const std::string& defaultExtension, const std::string& folder,
              Answer answer);
    bool isOpen() const { return static_cast<bool>(answer_); }
    Kind kind() const { return kind_; }

    // The folder shown (an absolute path) and its entries in their order: ".." (but at the
    // root), the sub-folders, then the files that pass the filter, each part by name.
    const std::string& folder() const { return folder_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // --- The actions (each answers whether it acted) ---

    // Shows another folder (relative to the one shown, or absolute); false, with the reason in
    // the message line, when it cannot be read.
    bool enterFolder(const std::string& path);
    // A click on an entry: a folder is entered; a file's name goes into the name entry, and a
    // click on the file already taken chooses it.
    bool pickEntry(size_t index);
    // The OK button and Enter in the name entry: chooses the typed name as above.
    bool accept();
    bool cancel();
    // The answers of the replace question.
    bool replaceConfirmed();
    bool replaceDeclined();

    // --- Parts, for the window and tests ---

    TextEntryField& nameEntry();
    std::string typedName() const;
    ItemButton& okButton() { return *ok_; }
    ItemButton& cancelButton() { return *cancel_; }
    // The button of an entry (in entries() order).
    ItemButton& entryButton(size_t index) { return *rows_[index]; }
    ItemButton& replaceButton() { return *replace_; }
    ItemButton& keepButton() { return *keep_; }
    const TextLabel& title() const { return title_; }
    const TextLabel& message() const { return message_; }
    const TextLabel& fileType() const { return typeText_; }
    CloseButton& layer() { return layer_; }
    PopupDialog& popup();
    const TextLabel& replaceText() const { return replaceText_; }
    // Whether the dialog (not its question) is in view.
    bool isShowing() const;
    bool isAskingToReplace() const;

private:
    class ClosingPopup;
    class NameEntry;

    void build();
    PopupDialog* makePopup(std::function<void()> onClosed);
    std::unique_ptr<ItemButton> makeButton(int32_t glyph, const std::string& caption, Delegate* click);
    // Reads the folder's entries; false (the entries as they were) when it cannot be read.
    bool readFolder(const std::string& path, std::string& reason);
    void rebuildRows();
    bool passesFilter(const std::string& name) const;
    // The full path a typed name stands for.
    std::string resolve(const std::string& typed) const;
    void setMessage(const std::string& text);
    void setTypedName(const std::string& name);
    // Answers and closes; the answer runs last (it may open the dialog again).
    void finish(bool chosen, const std::string& path);
    void nameWidget(Widget* widget, const std::string& key);
    void forgetRowNames();

    GuiContext context_;
    PanelWidget& overlay_;
    CloseButton layer_;
    Kind kind_ = Kind::Open;
    Answer answer_;
    std::string defaultExtension_;
    std::vector<std::string> patterns_;
    std::string folder_;
    std::vector<Entry> entries_;
    // The file entry last taken into the name entry (-1: none).
    int picked_ = -1;
    // What the replace question waits to choose.
    std::string pendingPath_;
    // Closing the popups on the way to an answer is no cancel.
    bool finishing_ = false;

    ClosingPopup* popup_ = nullptr;
    ClosingPopup* question_ = nullptr;
    TextLabel title_;
    TextLabel folderText_;
    BoxContainer listBox_;
    ScrollPanel listScroll_;
    TextLabel nameCaption_;
    std::unique_ptr<NameEntry> name_;
    BoxContainer nameBox_;
    TextLabel typeCaption_;
    TextLabel typeText_;
    BoxContainer typeBox_;
    TextLabel message_;
    MemberDelegate<FileDialog> okClick_, cancelClick_, replaceClick_, keepClick_;
    std::unique_ptr<ItemButton> ok_, cancel_, replace_, keep_;
    BoxContainer buttonRow_;
    TextLabel replaceText_;
    BoxContainer questionRow_;
    std::vector<std::unique_ptr<CallbackDelegate>> rowClicks_;
    std::vector<std::unique_ptr<ItemButton>> rows_;
    // The rows of the folder shown before: a click on a row may replace the rows while its
    // button still runs, so they live until the next change of folder.
    std::vector<std::unique_ptr<CallbackDelegate>> retiredClicks_;
    std::vector<std::unique_ptr<ItemButton>> retiredRows_;
    std::vector<Widget*> named_;
};
