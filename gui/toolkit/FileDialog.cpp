#include "gui/toolkit/FileDialog.h"

#include "gui/host/Utf8.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/StandalonePopup.h"
#include "gui/toolkit/Screen.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Glyphs of the icon font.
constexpr int32_t kFolderGlyph = 0xF07B;
constexpr int32_t kFileGlyph = 0xF15B;
constexpr int32_t kOpenGlyph = 0xF07C;
constexpr int32_t kSaveGlyph = 0xF0C7;
constexpr int32_t kCancelGlyph = 0xF057;
constexpr int32_t kIconFace = 14;
// The longest name the entry takes (a path may be typed).
constexpr int32_t kNameLength = 1024;
constexpr int32_t kNameReserve = 64;
// Looks (screen numbering), as the preset dialog's.
constexpr int kCaptionStyle = 33;
constexpr int kTitleFont = 4;
constexpr int kCaptionFont = 1;

// A file-name pattern with "*" (any run) and "?" (one character), without regard to ASCII case.
bool matchesPattern(const char* pattern, const char* name)
{
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
        if (*pattern == '*') {
            starPattern = pattern++;
            starName = name;
        } else if (*pattern == '?' || (*pattern != '\0' && lower(*pattern) == lower(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern != nullptr) {
            pattern = starPattern + 1;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

std::string lowered(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

// A popup of its own that tells the dialog when it is closed by the layer (the cross, Escape, a
// press outside it).
class FileDialog::ClosingPopup : public StandalonePopup {
public:
    ClosingPopup(const GuiContext& context, PageHost* host, std::function<void()> onClosed)
        : StandalonePopup(context, static_cast<SettingsItem*>(nullptr), host), onClosed_(std::move(onClosed))
    {
    }
    bool closeIfCurrent() override
    {
        if (!StandalonePopup::closeIfCurrent())
            return false;
        onClosed_();
        return true;
    }

private:
    std::function<void()> onClosed_;
};

// The file-name entry: Enter takes the typed name as the OK button does.
class FileDialog::NameEntry : public TextEntryField {
public:
    NameEntry(const GuiContext& context, FileDialog& dialog) : TextEntryField(context, false, false), dialog_(dialog)
    {
        setMaxLength(kNameReserve, kNameLength);
        enter_.bind(this, &NameEntry::onEnter);
        subscribeMessage(EVENT_ENTER, &enter_);
    }

private:
    bool onEnter(HostWindow* window)
    {
        if (caret() < 0)
            return onEnterKey(window);
        applyAndLeaveEditMode();
        dialog_.accept();
        return true;
    }

    FileDialog& dialog_;
    MemberDelegate<NameEntry> enter_;
};

FileDialog::FileDialog(const GuiContext& context, PanelWidget& overlay)
    : context_(context), overlay_(overlay), layer_(context),
      title_(context, kTitleFont, std::string(), LABEL_PLAIN, false, 0, -1),
      folderText_(context, kCaptionFont, std::string(), LABEL_ELIDED, false, 8, -1), listBox_(1),
      listScroll_(context, &listBox_, false),
      nameCaption_(context, kCaptionFont, WindowTexts::text("File name:"), LABEL_PLAIN, false, 0, -1), nameBox_(1),
      typeCaption_(context, kCaptionFont, WindowTexts::text("Files of type:"), LABEL_PLAIN, false, 0, -1),
      typeText_(context, 2, std::string(), LABEL_ELIDED, false, 8, -1), typeBox_(1),
      message_(context, 2, std::string(), LABEL_WRAPPED, true, -1, -1), buttonRow_(0),
      replaceText_(context, 2, std::string(), LABEL_WRAPPED, false, -1, -1), questionRow_(0)
{
    build();
}

FileDialog::~FileDialog()
{
    // Whoever waits for the answer is not left waiting.
    if (isOpen()) {
        Answer answer = std::move(answer_);
        answer_ = nullptr;
        answer(false, std::string());
    }
    forgetRowNames();
    if (context_.screen != nullptr)
        for (Widget* w : named_)
            context_.screen->forgetNamedWidget(w);
}

PopupDialog* FileDialog::makePopup(std::function<void()> onClosed)
{
    auto popup = std::make_unique<ClosingPopup>(context_, &layer_, std::move(onClosed));
    PopupDialog* p = popup.get();
    layer_.adopt(std::move(popup));
    p->applyStyle();
    p->setFillMode(0);
    return p;
}

std::unique_ptr<ItemButton> FileDialog::makeButton(int32_t glyph, const std::string& caption, Delegate* click)
{
    auto button = std::make_unique<ItemButton>(context_, click);
    button->setLook(context_.style(GuiContext::kClickableStyle), context_.style(GuiContext::kPanelTextStyle));
    button->setIcon(kIconFace, glyph);
    button->setCaption(caption);
    return button;
}

void FileDialog::nameWidget(Widget* widget, const std::string& key)
{
    if (context_.screen == nullptr)
        return;
    context_.screen->nameWidget(widget, key);
    named_.push_back(widget);
}

void FileDialog::build()
{
    // The layer stands above every popup layer made before it.
    overlay_.addChild(&layer_);
    popup_ = static_cast<ClosingPopup*>(makePopup([this] {
        if (!finishing_ && isOpen())
            finish(false, std::string());
    }));
    question_ = static_cast<ClosingPopup*>(makePopup([this] {
        if (!finishing_ && isOpen())
            replaceDeclined();
    }));

    title_.setStyle(context_.style(GuiContext::kPanelTextStyle));
    folderText_.setStyle(context_.style(GuiContext::kPanelTextStyle));
    folderText_.setSizePolicy(4, 0);

    // The folder's entries scroll inside a panel of the preset browser's size.
    listScroll_.attachToRegion(context_.region(RegionId::browserPanel));
    listBox_.attachToRegion(context_.region(RegionId::browserList));

    for (TextLabel* caption : {&nameCaption_, &typeCaption_}) {
        caption->setStyle(context_.style(kCaptionStyle));
        caption->setSizePolicy(4, 0);
    }
    name_ = std::make_unique<NameEntry>(context_, *this);
    name_->attachToRegion(context_.region(RegionId::dialogEntry));
    name_->setSizePolicy(4, 1);
    nameBox_.addChild(&nameCaption_);
    nameBox_.addChild(name_.get());
    typeText_.setStyle(context_.style(GuiContext::kPanelTextStyle));
    typeText_.setSizePolicy(4, 0);
    typeBox_.addChild(&typeCaption_);
    typeBox_.addChild(&typeText_);
    for (BoxContainer* box : {&nameBox_, &typeBox_}) {
        box->setStyle(context_.style(GuiContext::kPanelStyle));
        box->attachToRegion(context_.region(RegionId::dialogField));
    }
    message_.setStyle(context_.style(GuiContext::kHintStyle));
    message_.setSizePolicy(4, 0);

    okClick_.bind(this, &FileDialog::accept);
    cancelClick_.bind(this, &FileDialog::cancel);
    replaceClick_.bind(this, &FileDialog::replaceConfirmed);
    keepClick_.bind(this, &FileDialog::replaceDeclined);
    ok_ = makeButton(kOpenGlyph, WindowTexts::text("Open"), &okClick_);
    cancel_ = makeButton(kCancelGlyph, WindowTexts::text("Cancel"), &cancelClick_);
    replace_ = makeButton(kSaveGlyph, WindowTexts::text("Yes"), &replaceClick_);
    keep_ = makeButton(kCancelGlyph, WindowTexts::text("No"), &keepClick_);
    buttonRow_.setPacking(1);
    buttonRow_.addChild(ok_.get());
    buttonRow_.addChild(cancel_.get());
    buttonRow_.attachToRegion(context_.region(RegionId::gapSpaced));

    BoxContainer& content = popup_->contentBox();
    content.addChild(&title_);
    content.addChild(&folderText_);
    content.addChild(&listScroll_);
    content.addChild(&nameBox_);
    content.addChild(&typeBox_);
    content.addChild(&message_);
    content.addChild(&buttonRow_);

    replaceText_.setStyle(context_.style(GuiContext::kPanelTextStyle));
    questionRow_.setPacking(1);
    questionRow_.addChild(replace_.get());
    questionRow_.addChild(keep_.get());
    question_->contentBox().addChild(&replaceText_);
    question_->contentBox().addChild(&questionRow_);

    nameWidget(popup_, "file-dialog");
    nameWidget(name_.get(), "file-dialog:name");
    nameWidget(ok_.get(), "file-dialog:ok");
    nameWidget(cancel_.get(), "file-dialog:cancel");
    nameWidget(replace_.get(), "file-dialog:replace");
    nameWidget(keep_.get(), "file-dialog:keep");
    nameWidget(&typeText_, "file-dialog:type");
}

PopupDialog& FileDialog::popup()
{
    return *popup_;
}

TextEntryField& FileDialog::nameEntry()
{
    return *name_;
}

bool FileDialog::isShowing() const
{
    return layer_.isCurrentPage(popup_);
}

bool FileDialog::isAskingToReplace() const
{
    return layer_.isCurrentPage(question_);
}

bool FileDialog::open(Kind kind, const std::string& filter, const std::string& defaultExtension,
                      const std::string& folder, Answer answer)
{
    if (isOpen() || !answer)
        return false;
    kind_ = kind;
    defaultExtension_ = defaultExtension;
    // "Description|pattern;pattern|...": the first description and its patterns.
    const size_t bar = filter.find('|');
    const std::string description = filter.substr(0, bar);
    patterns_.clear();
    if (bar != std::string::npos) {
        const size_t end = filter.find('|', bar + 1);
        const std::string list = filter.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
        size_t start = 0;
        while (start <= list.size()) {
            const size_t semicolon = list.find(';', start);
            const std::string pattern = list.substr(start, semicolon == std::string::npos ? std::string::npos
                                                                                          : semicolon - start);
            if (!pattern.empty())
                patterns_.push_back(pattern);
            if (semicolon == std::string::npos)
                break;
            start = semicolon + 1;
        }
    }
    typeText_.setText(description.empty() ? WindowTexts::text("All files") : WindowTexts::shown(description));
    title_.setText(kind == Kind::Open ? WindowTexts::text("Open") : WindowTexts::text("Save As"));
    ok_->setIcon(kIconFace, kind == Kind::Open ? kOpenGlyph : kSaveGlyph);
    ok_->setCaption(kind == Kind::Open ? WindowTexts::text("Open") : WindowTexts::text("Save"));
    answer_ = std::move(answer);
    pendingPath_.clear();

    std::error_code ec;
    std::string start = folder;
    if (start.empty())
        start = fs::current_path(ec).string();
    if (!enterFolder(start.empty() ? std::string("/") : start))
        enterFolder("/");
    setTypedName(std::string());
    setMessage(std::string());
    popup_->show();
    // The name can be typed at once.
    name_->beginEdit(nullptr);
    return true;
}

bool FileDialog::passesFilter(const std::string& name) const
{
    if (patterns_.empty())
        return true;
    for (const std::string& pattern : patterns_)
        if (matchesPattern(pattern.c_str(), name.c_str()))
            return true;
    return false;
}

std::string FileDialog::resolve(const std::string& typed) const
{
    fs::path path = !typed.empty() && typed.front() == '/' ? fs::path(typed) : fs::path(folder_) / typed;
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool FileDialog::readFolder(const std::string& path, std::string& reason)
{
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    std::vector<Entry> folders;
    std::vector<Entry> files;
    for (const fs::directory_entry& e : it) {
        const std::string name = e.path().filename().string();
        // Hidden entries stay hidden, as in the desktop's own dialogs.
        if (name.empty() || name.front() == '.')
            continue;
        std::error_code kindError;
        if (e.is_directory(kindError))
            folders.push_back(Entry {name, true});
        else if (!kindError && passesFilter(name))
            files.push_back(Entry {name, false});
    }
    const auto byName = [](const Entry& a, const Entry& b) {
        const std::string la = lowered(a.name), lb = lowered(b.name);
        return la != lb ? la < lb : a.name < b.name;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    entries_.clear();
    if (path != "/")
        entries_.push_back(Entry {"..", true});
    entries_.insert(entries_.end(), folders.begin(), folders.end());
    entries_.insert(entries_.end(), files.begin(), files.end());
    return true;
}

bool FileDialog::enterFolder(const std::string& path)
{
    const std::string target = resolve(path);
    std::string reason;
    if (!readFolder(target, reason)) {
        setMessage(WindowTexts::format("The folder {} cannot be read: {}.", {target, reason}));
        return false;
    }
    folder_ = target;
    picked_ = -1;
    folderText_.setText(folder_);
    setMessage(std::string());
    rebuildRows();
    listScroll_.scrollToStart();
    return true;
}

void FileDialog::forgetRowNames()
{
    if (context_.screen == nullptr)
        return;
    for (const auto& row : rows_)
        context_.screen->forgetNamedWidget(row.get());
}

void FileDialog::rebuildRows()
{
    forgetRowNames();
    listBox_.removeAllChildren();
    retiredRows_ = std::move(rows_);
    retiredClicks_ = std::move(rowClicks_);
    rows_.clear();
    rowClicks_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto click = std::make_unique<CallbackDelegate>([this, i](HostWindow*) { return pickEntry(i); });
        auto row = makeButton(entries_[i].folder ? kFolderGlyph : kFileGlyph, entries_[i].name, click.get());
        // The row spans the list; its name, not its icon, takes the room beyond the glyph.
        row->setSizePolicy(4, 0);
        if (IconWidget* icon = row->icon())
            icon->setSizePolicy(0, 3);
        if (TextLabel* caption = row->caption())
            caption->setSizePolicy(4, 3);
        listBox_.addChild(row.get());
        if (context_.screen != nullptr)
            context_.screen->nameWidget(row.get(), "file-dialog:entry:" + entries_[i].name);
        rows_.push_back(std::move(row));
        rowClicks_.push_back(std::move(click));
    }
}

bool FileDialog::pickEntry(size_t index)
{
    if (!isOpen() || index >= entries_.size())
        return false;
    const Entry entry = entries_[index];
    if (entry.folder)
        return enterFolder(entry.name);
    if (picked_ == static_cast<int>(index) && typedName() == entry.name)
        return accept();
    if (picked_ >= 0 && static_cast<size_t>(picked_) < rows_.size())
        rows_[static_cast<size_t>(picked_)]->setSelected(false);
    picked_ = static_cast<int>(index);
    rows_[index]->setSelected(true);
    setTypedName(entry.name);
    setMessage(std::string());
    return true;
}

std::string FileDialog::typedName() const
{
    return codePointsToUtf8(name_->caret() >= 0 ? name_->codePoints() : name_->savedText());
}

void FileDialog::setTypedName(const std::string& name)
{
    name_->leaveEditMode();
    name_->setText(name);
    name_->saveText();
}

void FileDialog::setMessage(const std::string& text)
{
    message_.setText(text);
}

bool FileDialog::accept()
{
    if (!isOpen())
        return false;
    if (name_->caret() >= 0)
        name_->applyAndLeaveEditMode();
    const std::string typed = typedName();
    if (typed.empty())
        return false;
    std::string path = resolve(typed);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        if (!enterFolder(path))
            return false;
        setTypedName(std::string());
        return true;
    }
    const bool exists = fs::exists(path, ec);
    if (fs::path(path).extension().empty() && !defaultExtension_.empty() && (kind_ == Kind::Save || !exists))
        path += defaultExtension_;
    if (kind_ == Kind::Open) {
        if (!fs::is_regular_file(path, ec)) {
            setMessage(WindowTexts::format("File not found: {}. Check the file name and try again.", {path}));
            return false;
        }
        finish(true, path);
        return true;
    }
    const std::string parent = fs::path(path).parent_path().string();
    if (!fs::is_directory(parent, ec)) {
        setMessage(WindowTexts::format("The folder {} does not exist.", {parent}));
        return false;
    }
    if (fs::is_directory(path, ec)) {
        setMessage(WindowTexts::format("{} is a folder.", {path}));
        return false;
    }
    if (fs::exists(fs::symlink_status(path, ec))) {
        // Replacing a file is what the user confirms first.
        pendingPath_ = path;
        replaceText_.setText(WindowTexts::format("{} already exists.", {fs::path(path).filename().string()}) + "\n"
                              + WindowTexts::text("Do you want to replace it?"));
        question_->show();
        return true;
    }
    finish(true, path);
    return true;
}

bool FileDialog::replaceConfirmed()
{
    if (!isOpen() || pendingPath_.empty())
        return false;
    const std::string path = pendingPath_;
    pendingPath_.clear();
    finish(true, path);
    return true;
}

bool FileDialog::replaceDeclined()
{
    if (!isOpen())
        return false;
    pendingPath_.clear();
    finishing_ = true;
    question_->closeIfCurrent();
    finishing_ = false;
    popup_->show();
    return true;
}

bool FileDialog::cancel()
{
    if (!isOpen())
        return false;
    finish(false, std::string());
    return true;
}

void FileDialog::finish(bool chosen, const std::string& path)
{
    finishing_ = true;
    name_->leaveEditMode();
    question_->closeIfCurrent();
    popup_->closeIfCurrent();
    finishing_ = false;
    pendingPath_.clear();
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    answer(chosen, path);
}
