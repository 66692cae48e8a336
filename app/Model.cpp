#include "app/Model.h"

#include "app/InstanceRunner.h"
#include "app/ModelActionScopes.h"
#include "audio_io/AsioIO.h"
#include "core/MessageChannel.h"
#include "core/StageGuard.h"
#include "core/TerminalText.h"
#include "core/UserPaths.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "engine/instance/TargetSlots.h"
#include "gui/controls/AboutPopup.h"
#include "gui/controls/PresetDialog.h"
#include "gui/host/GuiHost.h"
#include "gui/host/GuiOverrideFile.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RootView.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/SettingsGroupTree.h"
#include "gui/toolkit/SubLevelNode.h"
#include "params/ButtonItem.h"
#include "params/EnumItem.h"
#include "params/ModelAction.h"
#include "params/ParamIdNames.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "params/SubLevelItem.h"
#include "params/ValueItem.h"
#include "params/WidgetKind.h"
#include "platform/AlignedAlloc.h"
#include "platform/OperatorLines.h"
#include "platform/ThreadReporting.h"
#include "settings/GroupFilter.h"
#include "settings/IniFile.h"
#include "settings/PresetRecord.h"
#include "settings/TreeQueries.h"
#include "tables/help/HelpTextTable.h"

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// A chooser for models without a GUI: every dialog counts as cancelled.
class CancellingChooser : public FileChooser {
public:
    bool chooseOpenFile(const std::string&, const std::string&, std::string&) override { return false; }
    bool chooseSaveFile(const std::string&, const std::string&, std::string&) override { return false; }
};

// Why the presets folder cannot hold presets ("" when it can): another kind of entry under its
// name, or a folder that could not be made.
std::string presetsFolderProblem(const std::string& folder, const std::error_code& made)
{
    // The name itself (without a closing "/"), so that a file under it is seen as a file.
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    switch (status.type()) {
    case std::filesystem::file_type::directory:
        return "";
    case std::filesystem::file_type::regular:
        return "it is a file, not a folder";
    case std::filesystem::file_type::fifo:
        return "it is a named pipe (FIFO), not a folder";
    case std::filesystem::file_type::not_found:
        return "it could not be made (" + (made ? made.message() : std::string("no such folder")) + ")";
    default:
        return ec ? ec.message() : "it is not a folder";
    }
}

// Test hook: ZORVIKRUREZ_TEST_LOAD_PAUSE_MS (tests only) holds the start that many milliseconds
// once it has read the settings file, as a loaded machine may hold it there, so that a test can
// rename an outside edit over the file in the meantime. Nothing else reads it.
void pauseAfterTheStartsRead()
{
    const char* value = std::getenv("ZORVIKRUREZ_TEST_LOAD_PAUSE_MS");
    const long ms = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The five parts of a preset: the group that stands for each in a selection list, and the item
// naming its active preset.
struct PresetPart {
    int32_t group;
    int32_t item;
};
constexpr PresetPart kPresetParts[] = {
    {ID_SUBLEVEL_GLOBAL, ID_PRESETPELRO_ACTIVE_CONFIG},
    {ID_SUBLEVEL_TOP1, ID_PRESETPELRO_ACTIVE_REPAIR},
    {ID_SUBLEVEL_TOP2, ID_PRESETPELRO_ACTIVE_PROCESSING},
    {ID_SUBLEVEL_SIGNAL, ID_PRESETPELRO_ACTIVE_TRANSMITTER},
    {ID_SUBLEVEL_VURU, ID_PRESETPELRO_ACTIVE_VURU},
};

// Removes what preset saves cut short (a kill, a power cut) left in the presets folder: the
// ".NEW" and ".bak.NEW" files beside a preset. The folder listing never shows them.
void removePresetSaveLeftovers(const std::string& folder)
{
    static constexpr std::string_view kPreset = ".kps";
    static constexpr std::string_view kLeftovers[] = {".kps.NEW", ".kps.bak.NEW"};
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const std::string_view leftover : kLeftovers) {
            if (name.size() > leftover.size() && std::string_view(name).ends_with(leftover)) {
                const std::size_t presetLength = name.size() - leftover.size() + kPreset.size();
                file_removeSaveLeftovers(folder + name.substr(0, presetLength));
            }
        }
    }
}

} // namespace

Model::Model(ModelHooks hooks, FileChooser* chooser)
    : hooks_(std::move(hooks)), chooser_(chooser)
{
    if (chooser_ == nullptr) {
        noChooser_ = std::make_unique<CancellingChooser>();
        chooser_ = noChooser_.get();
    }
    // The members are built; the run state is reset; then the autosave event and the threads'
    // objects are made. The change-queue and action-queue mutexes are members and exist from the
    // object's start (nothing can take them before this body runs, and the reset takes no lock).
    resetState();
    autoSaveEvent_ = std::make_unique<Event>(Event::Reset::Auto);
    autosave_ = std::make_unique<ModelAutoSave>([this] { return saveSettings(); }, *autoSaveEvent_, autoSavePending_);
    modal_ = std::make_unique<ModalActionThread>(*this, *chooser_);
}

Model::~Model()
{
    if (tree_ || catalog_ || processor_)
        closeInstance();
    modal_->stop();
    autosave_->stop();
}

// --- Instance lifecycle ---

bool Model::startInstance(InstanceSetup setup)
{
    if (tree_ || catalog_ || processor_) {
        // The threads of the running instance still use its tree and catalogue.
        std::fprintf(stderr, "An instance runs already; it has to be closed before another starts\n");
        return false;
    }
    resetState();
    languageIndex_.store(0);
    startValue_ = 0;
    dataPath_.clear();
    setup_ = std::move(setup);
    if (setup_.pagesFor) {
        // The processing object comes first: the tree's items take their factory values from it.
        // Storage that cannot be had has been reported with its size by the allocator; without
        // a processor there is no instance to run, so the start ends there and the caller says
        // so. An exception of the constructor is no shortage this start can ride out: the
        // storage goes back and the exception travels on to whoever started the instance (in
        // the program, the crash handler, which logs it and restarts when so configured).
        // Nothing of the start is kept by then, so a later start finds the model as it was.
        // The object is the processor itself: the instance's own class would add no member and
        // override only the deleting destructor, which behaves as the processor's, so no such
        // class is kept.
        static_assert(alignof(InstanceProcessor) <= kAlign64);
        void* storage = malloc_aligned(sizeof(InstanceProcessor), kAlign64);
        if (storage == nullptr)
            return false;
        try {
            processor_.reset(::new (storage) InstanceProcessor(this, &setup_.start));
        } catch (...) {
            free_aligned(storage);
            throw;
        }
        // The processor's start word comes over before the tree exists.
        startValue_ = processor_->modelStartValue;
        setup_.pages = setup_.pagesFor(*processor_);
        if (setup_.settingsFilePath.empty())
            setup_.settingsFilePath = processor_->userPaths->userFile();
        // The presets lie beside that settings file, in the instance's own folder for an instance
        // above the first.
        if (setup_.presetsFolder.empty())
            setup_.presetsFolder = processor_->userPaths->presetsFolder();
        dataPath_ = processor_->dataFolder;
    }
    std::error_code ec;
    if (!setup_.presetsFolder.empty()) {
        std::filesystem::create_directories(setup_.presetsFolder, ec);
        std::string shown = setup_.presetsFolder;
        while (shown.size() > 1 && shown.back() == '/')
            shown.pop_back();
        const std::string problem = presetsFolderProblem(shown, ec);
        if (!problem.empty()) {
            postWarning("The presets folder " + shown + " cannot be used: " + problem
                        + "; no preset files are read from it or saved in it until it is a folder.");
        } else {
            // Nothing saves presets before the instance runs.
            removePresetSaveLeftovers(setup_.presetsFolder);
        }
    }
    catalog_ = std::make_unique<PresetCatalog>(this, setup_.presetsFolder, setup_.builtInPresets);
    try {
        // The tree gets the model alone, through the two faces it uses (the items' host and the
        // tree's own), and the page tables its builders and passes walk: the pages are data of
        // the program, made over the processing object (pagesFor), not code of the tree. What
        // the tree asks of the processing object (the program folder) it asks through the model.
        tree_ = std::make_unique<SettingsTree>(this, this, setup_.pages);
    } catch (const std::exception& e) {
        reportStageFault("Creating the settings tree", e.what());
        // The notices built before the failure went with the tree.
        notices_.clear();
        smallWarnings_.clear();
        catalog_.reset();
        processor_.reset();
        return false;
    }
    buildSubLevelTree();
    buildSettingsGroupLists();
    catalog_->addBuiltInRecords();
    if (!catalog_->firstRescan(setup_.stopRequested)) {
        startCutShort_.store(true);
        postWarning("The stop came while the presets were being read: the settings are not saved at this stop, and "
                    "the settings file stays as it is.");
    }
    started_.store(true);
    running_.store(true);
    closing_.store(false);
    autosave_->startThread();
    modal_->startThread();
    return true;
}

bool Model::loadInstanceSettingsFile()
{
    if (!tree_)
        return false;
    // A save that a kill or a power cut ended left its temporaries; the file and its backup
    // are whole, and nothing else saves the file before it is loaded.
    file_removeSaveLeftovers(setup_.settingsFilePath);
    // The backup is read by the load itself, in the file's place: when the file is missing, as
    // every settings text read falls back to its ".bak", or damaged (set aside first).
    InstanceSettingsRead read;
    const bool loaded = tree_->loadInstanceSettingsFile(setup_.settingsFilePath, read);
    pauseAfterTheStartsRead();
    saveBlocked_.store(!read.saveAllowed);
    {
        std::lock_guard<std::mutex> lock(settingsFileMutex_);
        // The stamp of the bytes the start read, not the name's now: an edit renamed in after
        // the read differs from it, and the file's check loads it.
        settingsStamp_ = read.stamp;
        settlingStamp_ = settingsStamp_;
        backupInUse_ = read.source == InstanceSettingsRead::Source::Backup;
    }
    // When the sender's line follows, the report goes the way that line goes (told at once, as a
    // report), so that the two come in one order on the terminal, in the log and on the window's
    // message line; through the message channel the report would reach the terminal after it but
    // the log before it.
    const bool senderLineFollows = (read.source == InstanceSettingsRead::Source::Nothing && !read.unusable.empty())
                                || !read.senderKeptOff.empty();
    if (!read.report.empty() && !read.reportTold) {
        if (senderLineFollows)
            tellOperator(read.report, true);
        else
            postWarning(read.report);
    }
    if (read.source == InstanceSettingsRead::Source::Nothing && !read.unusable.empty())
        keepSenderOff(read.unusable + ", and no backup could be used: the RDS sender stays off until it is switched on.");
    else if (!read.senderKeptOff.empty())
        keepSenderOff(read.senderKeptOff);
    return loaded;
}

void Model::keepSenderOff(const std::string& told)
{
    // The defaults switch the RDS sender on; the lost file (or its lost end) may have said off,
    // and an encoder that gets the default data set puts it on air. Off it stays until the
    // operator says so (and the next save keeps it off).
    if (SettingsItem* sender = tree_->itemById(PARAM_Rurez_on); sender != nullptr && tree_->lockTree()) {
        sender->setIntValue(0);
        tree_->unlockTree();
        tree_->refreshPageStates();
    }
    // It says what came of the settings file's report: the window shows it with that report,
    // not behind the lines the terminal had before (a missing sound device).
    tellOperator(told, true);
}

bool Model::closeInstance()
{
    modal_->stop();
    closing_.store(true);
    autosave_->stop();
    updateParset();
    // With a processing object the stop saves only while its save-on-stop switch is set (the
    // start sets it once the instance runs), and clears it. A model that runs its pages without
    // a processing object (one built on given page tables, as its own tests are) has no such
    // switch: its stop saves as a started instance's does. The program's instance always has one.
    if (processor_ == nullptr || processor_->saveSettingsOnStop.exchange(false))
        saveSettings();
    bool saveFailed = false;
    {
        std::lock_guard<std::mutex> lock(settingsFileMutex_);
        // A settings file that the start could not read or set aside is not saved over in this
        // run: the settings in use were not saved, as after a save that failed.
        saveFailed = lastSaveFailed_ || (saveBlocked_.load() && settingsSaveEnabled_.load());
    }
    running_.store(false);
    // The window's draw buffers go with the instance it drew: the draw thread ends and the back
    // buffer is freed (a new opening of the window makes both again). The GUI program's window
    // has closed, and so freed them, and has let the model go before the instance closes; a
    // window still attached here is released now.
    if (hostWindow_ != nullptr)
        hostWindow_->releaseDrawBuffers();
    // The popup dialogs are bound to items of the tree: they go before it.
    deletePopups();
    catalog_.reset();
    tree_.reset();
    processor_.reset();
    resetState();
    return !saveFailed;
}

void Model::resetState()
{
    // It runs in the constructor, at the start before the tree is built and at the end of a close
    // once the modal and autosave threads have ended: no other thread touches the run state then,
    // so it takes no lock.
    stateFlag_ = 0;
    parsetUpdatePending_.store(false);
    eqCurveSize_ = 4096;
    viewValues_.fill(0.0f);
    stateWords_ = {0, 0};
    // The catalogue, the processing object and the tree are already gone at every reset (the
    // close deletes them first; the constructor and the start find none), so their owners stand
    // null here. They are not set again: each is an owner, and nulling it would delete what it
    // holds, which is the close's step and never the reset's.
    changePassStarted_.store(false);
    // The items that were bound went with the tree: the queue reserves for none.
    bound_.store(0);
    pending_.clear();
    actionQueue_.clear();
    // The window the instance was shown in is the GUI program's to tell the next instance.
    gui_.store(nullptr, std::memory_order_release);
    hostWindow_ = nullptr;
    running_.store(false);
    identifierFields_.fill(SettingsTree::kIdCount);
    menuChoice_ = nullptr;
    runningActions_.clear();
    ticks_.clear();
    // The popups were built over the items of the tree that went: none is kept bound to them.
    // The close deleted the dialogs before the tree (deletePopups), and the constructor and the
    // start find none made, so the reset deletes no dialog: it empties the map. The map goes back
    // to eight buckets, so a long run's growth is not carried into the next instance. The count
    // it then has is this standard library's for eight (it keeps prime bucket counts, 11 here,
    // where another keeps powers of two): a property of the library, which no lookup, order or
    // result of the map shows.
    popups_.clear();
    popups_.rehash(8);
    for (auto& root : subLevelRoots_)
        root.reset();
    subLevelRoots_.clear();
    // What pointed into the tree and the catalogue that went goes too (the notices, the shown
    // and selected presets, the views' group selections, the action scopes, whose lists the
    // next instance writes afresh), and what told of the last instance's settings file and its
    // warnings goes with it, so that a new instance starts as the first did.
    notices_.clear();
    smallWarnings_.clear();
    started_.store(false);
    saveBlocked_.store(false);
    startCutShort_.store(false);
    settingsStamp_ = {};
    settlingStamp_ = {};
    lastFileCheckSecond_ = -1;
    reportedSaveFailure_.clear();
    linkReported_ = false;
    lastSaveFailed_ = false;
    backupInUse_ = false;
    shownPreset_ = nullptr;
    groupSelections_.fill(nullptr);
    selectedPresets_.fill(nullptr);
    actionScopeGroup_ = {-1, -1, -1};
    pageItemInView_ = nullptr;
    settingsGroupListsBuilt_ = false;
    warnings_ = WarningMemory{};
}

bool Model::saveSettings()
{
    if (!tree_ || !settingsSaveEnabled_.load() || saveBlocked_.load() || startCutShort_.load()
        || setup_.settingsFilePath.empty())
        return false;
    const std::string& path = setup_.settingsFilePath;
    std::lock_guard<std::mutex> lock(settingsFileMutex_);
    if (!takeOutsideChange(true))
        return false;
    const bool wasLink = file_isLink(path);
    const bool hadFile = wasLink || file_existsNotFolder(path);
    std::string reason;
    // An edit renamed over the file while the save is written (a slow disk) is no less an outside
    // edit than one made before: it is kept, not moved to the backup under the saved file.
    SaveOver over;
    over.expected = settingsStamp_;
    const bool saved = tree_->saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1, &reason, &over);
    if (over.changedMeanwhile) {
        lastSaveFailed_ = false;
        // At the stop the file stays the edit, which the next start reads; while the program
        // runs, the file's check loads it.
        tellOperator("The settings file " + path + " was changed by another program while the settings were being "
                     "saved: the change is kept as the file, and the settings in use were not saved over it"
                     + (closing_.load() ? std::string(" (the next start reads it).") : std::string("; it is loaded next.")));
        return false;
    }
    lastSaveFailed_ = !saved;
    if (!saved) {
        // Said again only when the reason changes: the autosave tries after every change.
        if (reason != reportedSaveFailure_) {
            reportedSaveFailure_ = reason;
            tellOperator("The settings could not be saved to " + path + ": " + reason
                         + (hadFile ? ". The previous settings file is kept."
                                    : ". There was no earlier settings file to keep."));
        }
        return false;
    }
    reportedSaveFailure_.clear();
    if (backupInUse_ && !hadFile) {
        // The save wrote the file anew, so it kept nothing as the backup, and the one the start
        // read is now older than the file: a later start would read it, were the file lost again.
        const std::string backup = path + ".bak";
        if (file_existsNotFolder(backup) && !file_isLink(backup) && file_remove(backup))
            file_syncFolderOf(path);
    }
    backupInUse_ = false;
    settingsStamp_ = over.saved;
    settlingStamp_ = settingsStamp_;
    if (wasLink && !linkReported_) {
        // A link is never written through: whoever could plant one could make the program
        // overwrite any file it may write.
        linkReported_ = true;
        postWarning("The settings file " + path + " was a symbolic link; it was saved as a regular file in its "
                    "place (a link is never written through), and the link was kept as " + path + ".bak.");
    }
    return true;
}

void Model::checkSettingsFile()
{
    if (!tree_ || setup_.settingsFilePath.empty())
        return;
    const int64_t now = nowSeconds();
    std::lock_guard<std::mutex> lock(settingsFileMutex_);
    if (now == lastFileCheckSecond_)
        return;
    lastFileCheckSecond_ = now;
    takeOutsideChange(false);
}

bool Model::takeOutsideChange(bool beforeSave)
{
    const std::string& path = setup_.settingsFilePath;
    const FileStamp now = file_stamp(path);
    if (now == settingsStamp_)
        return true;
    if (!now.exists) {
        // Removed: a save writes a new file and overwrites nothing.
        settingsStamp_ = now;
        settlingStamp_ = now;
        return true;
    }
    if (!beforeSave && now != settlingStamp_) {
        // The writer may not be done: the change is loaded once it stood for a check.
        settlingStamp_ = now;
        return true;
    }
    InstanceSettingsRead read;
    tree_->loadChangedSettingsFile(path, beforeSave, read);
    if (read.source == InstanceSettingsRead::Source::Nothing && read.report.empty())
        return true;  // still being written (a check) or gone meanwhile
    if (!read.report.empty() && !read.reportTold) {
        // At the stop the save's own report may follow at once: this one must not wait in the
        // channel's one slot.
        if (closing_.load())
            tellOperator(read.report);
        else
            postWarning(read.report);
    }
    if (!read.saveAllowed) {
        // The file may hold what its writer wanted kept: it is not saved over in this run, and
        // the settings in use count as not saved.
        saveBlocked_.store(true);
        lastSaveFailed_ = true;
        return false;
    }
    settingsStamp_ = read.stamp;
    settlingStamp_ = settingsStamp_;
    // The GUI override file is not read again: what it hid or locked at the start stays so (a
    // load changes neither mark, and a locked setting refuses the file's value).
    return true;
}

void Model::applyGuiOverrideFile()
{
    if (!tree_)
        return;
    // The override file only hides and locks; no failure of its read may stop the start.
    // Mend of a start that would hang: opened and read as a plain file, a named pipe of this name
    // would hold the start-up until some writer closed it (a device would never end, a huge file
    // would fill the memory), so such a file is not read. Unlike a missing or unreadable file,
    // which is no override file and is passed over without a word, it is told once: whoever put
    // it there meant it as the override and would otherwise find nothing of it applied.
    try {
        std::string refused;
        readGuiOverrideFile(*tree_, kGuiOverrideFileName, &refused);
        if (refused.empty() || overrideRefusalTold_)
            return;
        overrideRefusalTold_ = true;
        // Told wherever the operator reads: the terminal, the TCP console, the window and the log.
        OperatorLines::process().tell(terminalText("The GUI override file " + std::string(kGuiOverrideFileName)
                                                   + " in the current folder " + refused + "; it is not used."));
    } catch (...) {
    }
}

namespace {

// A sub-level while the tree of groups is put together: marked when a setting that the
// acceptance test takes lies directly under it or under a plain (non-group) sub-level of it.
struct GroupBuildNode {
    SubLevelItem* item = nullptr;
    bool marked = false;
    std::vector<std::unique_ptr<GroupBuildNode>> children;
};

// Marks every node from the leaves up: a plain child's settings count as its parent's own.
void markFromLeaves(GroupBuildNode& node)
{
    for (auto& child : node.children) {
        markFromLeaves(*child);
        if (!child->item->isGroup() && child->marked)
            node.marked = true;
    }
}

// The sub-levels of the items in order, each under the closest one before it with a smaller
// level, marked from the settings that accepts takes.
std::vector<std::unique_ptr<GroupBuildNode>> buildGroups(const std::vector<SettingsItem*>& items,
                                                         const std::function<bool(const SettingsItem&)>& accepts)
{
    std::vector<std::unique_ptr<GroupBuildNode>> roots;
    // The open groups from the top level down.
    std::vector<GroupBuildNode*> open;
    for (SettingsItem* item : items) {
        auto* sub = dynamic_cast<SubLevelItem*>(item);
        if (sub == nullptr) {
            if (!open.empty() && accepts(*item))
                open.back()->marked = true;
            continue;
        }
        while (!open.empty() && open.back()->item->level() >= sub->level())
            open.pop_back();
        auto node = std::make_unique<GroupBuildNode>();
        node->item = sub;
        GroupBuildNode* added = node.get();
        (open.empty() ? roots : open.back()->children).push_back(std::move(node));
        open.push_back(added);
    }
    for (auto& root : roots)
        markFromLeaves(*root);
    return roots;
}

// A group with settings of its own beside its sub-groups gets a group node for those settings,
// so that a preset can carry or leave them apart from the sub-groups.
bool hasGroupNode(const GroupBuildNode& built)
{
    if (!built.item->isGroup() || !built.marked)
        return false;
    for (const auto& child : built.children)
        if (child->item->isGroup())
            return true;
    return false;
}

std::unique_ptr<SubLevelNode> subLevelNodeOf(const GroupBuildNode& built, SubLevelNode* parent)
{
    auto node = std::make_unique<SubLevelNode>();
    node->item = built.item;
    node->id = built.item->id();
    node->parent = parent;
    node->marked = built.marked ? 1 : 0;
    for (const auto& child : built.children)
        node->children.push_back(subLevelNodeOf(*child, node.get()));
    if (hasGroupNode(built)) {
        auto group = std::make_unique<SubLevelNode>();
        group->item = node->item;
        group->id = node->id + SubLevelNode::kGroupOffset;
        group->parent = node.get();
        group->marked = 1;
        node->groupNode = group.get();
        node->children.push_back(std::move(group));
    }
    return node;
}

// The node's check row in the list, under its parent's row, with the node's identifier as the
// row's value (the list traces a row back to its group by it); then the rows of its children in
// order, the group node's row last.
void addGroupRows(SettingsGroupTree& list, SubLevelNode& node)
{
    node.row = list.addRow(SettingsGroupTree::rowCaption(node), node.parent != nullptr ? node.parent->row : nullptr, true);
    list.setValue(node.row, node.id);
    for (auto& child : node.children)
        addGroupRows(list, *child);
}

// A node of the level (node identifiers folded) that has a group node, searched depth first.
bool hasOwnGroup(const std::vector<std::unique_ptr<SubLevelNode>>& nodes, int32_t levelId)
{
    for (const auto& node : nodes) {
        if (node == nullptr)
            continue;
        if (node->itemId() == levelId && node->groupNode != nullptr)
            return true;
        if (hasOwnGroup(node->children, levelId))
            return true;
    }
    return false;
}

} // namespace

void Model::buildSubLevelTree()
{
    subLevelRoots_.clear();
    if (!tree_)
        return;
    for (const auto& root : buildGroups(tree_->items(), [](const SettingsItem& item) { return item.isStored(); }))
        subLevelRoots_.push_back(subLevelNodeOf(*root, nullptr));
}

void Model::buildSubLevelTree(std::vector<std::unique_ptr<SubLevelNode>>& roots, SettingsGroupTree& widget)
{
    if (!tree_)
        return;
    const auto accepts = [&widget](const SettingsItem& item) { return widget.acceptsItem(item); };
    for (const auto& root : buildGroups(tree_->items(), accepts)) {
        roots.push_back(subLevelNodeOf(*root, nullptr));
        addGroupRows(widget, *roots.back());
    }
}

bool Model::findSubLevelNode(int32_t levelId) const
{
    if (levelId >= SubLevelNode::kGroupOffset)
        levelId -= SubLevelNode::kGroupOffset;
    return hasOwnGroup(subLevelRoots_, levelId);
}

float Model::viewValue(int view) const
{
    return view >= 0 && view < SlotFlags::kCount ? viewValues_[static_cast<std::size_t>(view)] : 0.0f;
}

// --- Per-frame and per-change updates ---

void Model::prepareParSet(int view)
{
    if (!tree_)
        return;
    // A failed stage leaves its report in the message channel marked as an error, so that the
    // main loop shows it (with the restart advice) instead of the report lying there unseen.
    run_stage("Preparing ParSet for redraw (Model::prepareParSet)", [&] {
        tree_->beginUpdate();
        tree_->updateUptimeText();
        if (hooks_.prepareRedraw)
            hooks_.prepareRedraw(view);
        // The view's display delay goes into the per-view delay table (the display-sync source's
        // delay, which the program's hook works out; the same for every view of an instance,
        // as the source is the instance's).
        if (view >= 0 && view < SlotFlags::kCount)
            viewValues_[static_cast<std::size_t>(view)] = hooks_.viewIoValue ? hooks_.viewIoValue(view) : 0.0f;
        // The warning items follow the processing side's state. What they read is written by the
        // settings passes under the tree's lock; a frame that finds it taken looks next time.
        if (processor_ != nullptr && tree_->lockTree(0)) {
            checkWarnings();
            refreshWarnings();
            const int32_t slopeAnswer = processor_->displayCapture().dialogAnswers[3];
            if (slopeAnswer != warnings_.smoothSlope) {
                warnings_.smoothSlope = slopeAnswer;
                switchWarning(PARAM_WARNING_ADBP_SMOOTH_SLOPE, slopeAnswer != 0);
            }
            tree_->unlockTree();
        }
        tree_->refreshEnabled();
        tree_->endUpdate();
    });
}

void Model::switchWarning(int32_t id, bool on)
{
    // A warning the pages of this edition do not build (the three FM warnings, the stereo/RDS
    // and the low input warnings) is left alone, without a word: the popup switch would name it
    // on standard error as a popup that does not exist, a fault report where the pages simply
    // have no such warning, at every new start of its condition.
    if (tree_ != nullptr && tree_->itemById(id) != nullptr)
        setPopup(id, on);
}

void Model::switchMessage(int32_t id, bool on)
{
    if (tree_ == nullptr)
        return;
    // A message stands for a state of the processing the user is to be told of; one the tree
    // does not hold is named on standard error, as a missing popup is, once per change of that
    // state.
    if (tree_->itemById(id) == nullptr) {
        std::fprintf(stderr, "Message %s does not exist\n", IdNameTable(id));
        return;
    }
    setPopup(id, on);
}

void Model::checkWarnings()
{
    const InstanceProcessingSetupB& setup = processor_->setupB();
    const InstanceProcessingSetupB::FmSection& fm = setup.fmSettings;
    const int32_t* answers = processor_->displayCapture().dialogAnswers;
    // The three FM warnings on the FM record's fields, in the record's order (fmMode first):
    // - the quality warning while the FM processing runs with pre-emphasis and neither an FM
    //   transmitter output nor a coder: the processor's switch that enables the FM processing
    //   (fmModesEnabled), the record's on flag (fmMode) and the flag after it (preEmphasis), the mode table's choice,
    //   its state word, 0 or more (these two are preEmphasisInForce), and the third, fifth and
    //   seventh flags (fmOutput, stereoEncoder, rdsEncoder) clear;
    // - the BS.412 warning on the record's twelfth field, its BS.412 switch (bs412Control);
    // - the polar stereo warning on its fifth and sixth flags together (stereoEncoder,
    //   polarStereo).
    // The last two rise on their switches alone, in or out of the FM mode: they tell of what
    // the stored FM settings ask for. The readers of the FM record take its switches only while
    // the FM mode runs; for the warnings, which this check defines, its own rule holds.
    // Two gates stand on top of all three conditions:
    // - Mend of a fault: these warnings have no linked setting that would answer them in the
    //   popup, so the "Don't show" choices of the configuration page would change nothing and a
    //   warning the user chose not to see would still pop up; each rises only while its
    //   don't-show answer is clear.
    // - Mend of a fault: the check runs every frame, and a warning switched on at every frame
    //   would open again at the frame after the user closed it; each is switched on only at the
    //   frame its condition begins to hold.
    const bool raised[3] = {
        processor_->fmModesEnabled && fm.fmMode && setup.preEmphasisInForce() && !fm.fmOutput && !fm.stereoEncoder
            && !fm.rdsEncoder && answers[kFmQualityAnswer] == 0,
        fm.bs412Control && answers[kBs412Answer] == 0,
        fm.stereoEncoder && fm.polarStereo && answers[kPolarStereoAnswer] == 0,
    };
    const int32_t ids[3] = {PARAM_WARNING_FM_QUAL, PARAM_WARNING_BS412, PARAM_WARNING_POLARST};
    for (int i = 0; i < 3; ++i) {
        if (raised[i] && !warnings_.fm[i])
            switchWarning(ids[i], true);
        warnings_.fm[i] = raised[i];
    }
    // The hub's two warning bytes: both items follow them whenever either changes.
    const IoHub& hub = processor_->ioHub();
    const bool stereoRds = hub.stereoRdsWarning.load(std::memory_order_relaxed);
    const bool breakAway = hub.breakAwayWarning.load(std::memory_order_relaxed);
    if (stereoRds != warnings_.stereoRds || breakAway != warnings_.breakAway) {
        warnings_.stereoRds = stereoRds;
        warnings_.breakAway = breakAway;
        switchWarning(PARAM_WARNING_STRDS, stereoRds);
        switchWarning(PARAM_WARNING_BREAKAW, breakAway);
    }
}

void Model::refreshWarnings()
{
    const InstanceProcessingSetupB::DehummerState& dehummer = processor_->setupB().dehummer;
    if (!dehummer.dataPresent) {
        // No data: no popup, at every refresh, whoever showed it. The stored match is forgotten
        // as well, so that data coming back with the same mismatch pops the warning up again:
        // the Dehummer stays off then, and the user would otherwise not be told why.
        switchWarning(PARAM_WARNING_PNR, false);
        warnings_.dehummerMatch = -1;
    } else if (const int match = dehummer.dataSets[0].settingsMatch ? 1 : 0; match != warnings_.dehummerMatch) {
        warnings_.dehummerMatch = match;
        switchWarning(PARAM_WARNING_PNR, match == 0);
    }
    const int learning = dehummer.enabled && dehummer.continuousLearning ? 1 : 0;
    if (learning != warnings_.dehummerLearning) {
        warnings_.dehummerLearning = learning;
        switchMessage(ID_MESSAGE_PNR_CONTIN, learning != 0);
    }
    // The "Potential issues" topic of a low input follows the level watch of the processing.
    const ProcessingState* state = processor_->processingState();
    const bool lowInput = state != nullptr && state->monitor.lowInputWarning.load(std::memory_order_relaxed);
    if (lowInput != warnings_.lowInput) {
        warnings_.lowInput = lowInput;
        switchWarning(PARAM_WARNING_LOWINPU, lowInput);
        switchMessage(PARAM_MESSAGE_LOWINPU, lowInput);
    }
    // The recorder only keeps its flags (it tells nobody from the processing thread): the
    // high-load and HD-output buffer warnings reach the user here, as the flags change.
    const bool highCpu = state != nullptr && state->monitor.highCpuWarning.load(std::memory_order_relaxed);
    if (highCpu != warnings_.highCpu) {
        warnings_.highCpu = highCpu;
        switchWarning(PARAM_WARNING_HIGHCPU, highCpu);
    }
    const bool normalBuffer
        = state != nullptr && state->monitor.normalOutputBufferWarning.load(std::memory_order_relaxed);
    if (normalBuffer != warnings_.normalBuffer) {
        warnings_.normalBuffer = normalBuffer;
        switchWarning(PARAM_WARNING_NORBUFF, normalBuffer);
    }
}

void Model::updateParset()
{
    // The passes read the processing object's values as well as the tree's.
    if (!tree_ || !processor_)
        return;
    run_stage("Parset update by model", [&] {
        parsetUpdatePending_.store(false);
        if (!tree_->applyPendingChanges()) {
            tree_->refreshAfterValues(false);
            tree_->refreshPageStates();
        }
        tree_->refreshEnabled();
        // The GUI object's refresh: the window shows what the update settled. A console program
        // attaches no GUI object, and the window program's is gone before its instance closes.
        if (GuiHost* gui = gui_.load(std::memory_order_acquire))
            gui->refresh();
    });
}

void Model::signalGui(bool pending)
{
    autoSavePending_.store(pending, std::memory_order_release);
    autoSaveEvent_->set();
}

void Model::setSettingsDirty()
{
    signalGui(true);
}

void Model::signalAutosave()
{
    autoSaveEvent_->set();
}

// --- Presets ---

bool Model::savePreset(int32_t index)
{
    presetSaveFailure_.clear();
    if (!tree_ || !catalog_)
        return false;
    PresetRecord& working = catalog_->workingRecord();
    working.setCreationTime(nowSeconds());
    if (!working.makeUniqueFileName(catalog_->presetsFolder())) {
        notePresetSaveFailure(working, "no new file could be made for it");
        return false;
    }
    const int32_t group = index == 0 ? ID_SAVE_SELECTED_SUBLEVELS : ID_SAVE_ALLSETTINGS;
    std::string reason;
    const std::string fileName(working.fileName());
    if (!tree_->saveSettingsFile(fileName, group, false, false, index, &reason)) {
        discardClaimedPresetFile(fileName);
        notePresetSaveFailure(working, reason.empty() ? "the file could not be written" : reason);
        return false;
    }
    // A list that cannot be had leaves the active presets as they were: the saved preset is
    // listed at the next rescan, and an emptied name would be saved with the configuration.
    // The file is written and the save answers true, so its callers report nothing: the save says
    // this one itself.
    if (!catalog_->lock()) {
        std::fputs("Preset list is busy; the saved preset was not made the active one\n", stderr);
        return true;
    }
    PresetRecord* found = catalog_->findByFileName(fileName);
    catalog_->unlock();
    catalog_->markMostRecent(found);
    const GroupFilter* selection = groupSelections_[0];
    for (const PresetPart& part : kPresetParts) {
        // A save of the ticked groups marks every part whose group the list does not leave out;
        // a group the list does not know (this program has no transmitter or VURU groups) is not
        // left out, so its part is marked as a save of all settings marks it.
        if (index == 0 && selection != nullptr && selection->isExcluded(part.group, false))
            continue;
        catalog_->setActivePreset(found, part.item);
    }
    return true;
}

// The save shows nothing itself: what to report is its callers' choice (the preset dialog, the
// presets list's command). Only the save knows the file and the reason the settings writer gave,
// so it keeps the whole line for them; both write it on standard error, like every preset file
// failure, and the window shows nothing of it.
void Model::notePresetSaveFailure(const PresetRecord& record, const std::string& reason)
{
    presetSaveFailure_ = "The preset \"" + std::string(record.name()) + "\" could not be saved to "
                         + std::string(record.fileName()) + ": " + reason + ". No preset was changed.";
}

int32_t Model::openAsioControlPanel()
{
    AsioIO& host = hooks_.asioHost != nullptr ? *hooks_.asioHost : AsioIO::instance();
    return host.openControlPanel();
}

int32_t Model::resetAsioGlitchCounters()
{
    AsioIO& host = hooks_.asioHost != nullptr ? *hooks_.asioHost : AsioIO::instance();
    for (std::atomic<int32_t>& count : host.glitchCounters)
        count.store(0, std::memory_order_relaxed);
    return 0;
}

void Model::revertToExpertMode()
{
    // The all-settings page alone registers the operating mode, as a choice list; the choice's
    // setter runs its popup rule and, when it takes the value, marks the change for the autosave.
    if (tree_ != nullptr)
        if (auto* mode = tree_->itemObjectById<EnumItem>(PARAM_OperatingMode))
            mode->activateChoice(3);
    setSettingsDirty();
}

void Model::turnOffContinuousLearning()
{
    if (tree_ == nullptr)
        return;
    // No page of this program registers these, so no builder settles their classes: the class is
    // tested here rather than taken on trust.
    for (int32_t id : {PARAM_pnr_continuous_learning, PARAM_pnr_on})
        if (auto* item = dynamic_cast<ValueItem<bool>*>(tree_->itemById(id)))
            item->activateChoice(false);
    // The reset's own action takes the action mutex (recursive: the button holds it already).
    if (auto* reset = dynamic_cast<ButtonItem*>(tree_->itemById(PARAM_PNR_RESET)))
        reset->action().runOperation(0);
    updateParset();
}

void Model::clearRecentPresets()
{
    if (!catalog_)
        return;
    // The catalogue deselects and marks the presets-list item itself, while it still holds the
    // list.
    catalog_->clearRecentRanks();
}

void Model::setGroupSelection(int32_t slot, const GroupFilter* selection)
{
    if (slot >= 0 && slot < SlotFlags::kCount)
        groupSelections_[static_cast<std::size_t>(slot)] = selection;
}

// --- Pages and popups ---

void Model::buildSettingsGroupLists()
{
    // Each new screen asks again (a language change builds one): the heads that
    // updateActionScopeOptions wrote for the page in view must survive it.
    if (!tree_ || settingsGroupListsBuilt_)
        return;
    settingsGroupListsBuilt_ = true;
    for (int action = 0; action < 3; ++action) {
        OptionEntry* options = tree_->groupOptionLists(action);
        int32_t count = 0;
        for (const ActionScopeRow& row : kActionScopeRows) {
            if (count == SettingsTree::kActionScopeOptionCount)
                break;
            bool listed = false;
            for (int32_t i = 0; i < count && !listed; ++i)
                listed = options[i].value == row.group;
            if (!listed)
                options[count++].set(row.group, "", row.caption, 0, true, 0);
        }
    }
}

void Model::setPageInView(int32_t pageId)
{
    menuChoice_ = itemById(pageId);
    pageItemInView_ = menuChoice_;
}

void Model::requestQuit()
{
    if (runner_ == nullptr)
        return;
    if (hooks_.beforeQuit)
        hooks_.beforeQuit();
    runner_->requestQuit();
}

void Model::updateActionScopeOptions(SettingsItem* item)
{
    if (item == nullptr || !tree_)
        return;
    int action;
    switch (item->id()) {
    case ID_ENUMACTION_RESET: action = 0; break;
    case ID_ENUMACTION_LOAD: action = 1; break;
    case ID_ENUMACTION_SAVE: action = 2; break;
    default: return;
    }
    auto* chooser = dynamic_cast<EnumItem*>(item);
    if (chooser == nullptr)
        return;
    int32_t group = -1;
    const char* caption = "";
    const int32_t page = pageItemInView_ != nullptr ? pageItemInView_->id() : -1;
    for (const ActionScopeRow& row : kActionScopeRows) {
        if (row.page == page) {
            group = row.group;
            caption = row.caption;
            break;
        }
    }
    if (action == 0 && group == ID_SUBLEVEL_GLOBAL)
        group = -1;
    OptionEntry* options = tree_->groupOptionLists(action);
    int32_t count = 0;
    if (group != -1)
        options[count++].set(group, "", caption, 0, true, 0);
    options[count++].set(ID_SAVE_AUDIO, "", "All audio settings", 0, true, 0);
    options[count++].set(ID_SAVE_AUDIOFM, "", "All audio and FM settings", 0, true, 0);
    options[count++].set(ID_SAVE_ALLSETTINGS, "", action == 0 ? "All settings (factory reset)" : "All settings", 0, true, 0);
    const int32_t shown = chooser->optionCount() + (chooser->isUnknownActive() ? 1 : 0);
    if (group == actionScopeGroup_[static_cast<std::size_t>(action)] && shown == count)
        return;
    actionScopeGroup_[static_cast<std::size_t>(action)] = group;
    chooser->setOptionCount(count);
    chooser->applyPendingValue();
    chooser->markOptionsChanged(-1);
}

void Model::setPopup(int32_t id, bool on)
{
    SettingsItem::showPopup(*this, id, on);
}

void Model::registerNotice(SettingsItem* notice, bool smallWarning)
{
    if (notice != nullptr)
        (smallWarning ? smallWarnings_ : notices_).push_back(notice);
}

void Model::createPopups(PageHost* host)
{
    if (host == nullptr) {
        std::fprintf(stderr, "Not creating popups without a host\n");
        return;
    }
    // Those of an earlier host go first; that host still stands (its program has them deleted
    // before it lets it go).
    deletePopups();
    if (SettingsItem* aboutItem = itemById(ID_ENUMACTION_ABOUT)) {
        const auto open = [this](const char* which) {
            return [this, which](int32_t) {
                if (hooks_.openWebPage)
                    hooks_.openWebPage(which);
            };
        };
        auto about = std::make_unique<AboutPopup>(host->creationContext(), aboutItem, itemById(NOSAVEPARAM_SWUPTIME),
                                                  itemById(NOSAVEPARAM_BUTTON_VISITWEBSITE), *host, open("profile"),
                                                  open("hashtag"));
        // The dialog joined the host as it was made (the host shows it); the model keeps it.
        popups_[ID_ENUMACTION_ABOUT] = std::move(about);
    }
    // The About dialog is the only popup of an item that the model makes. The notice items'
    // popups are the screen's (its notice step builds those that its description lists), the
    // preset dialog is the presets control's, and a menu popup is made by its button; each of
    // those owners builds, keeps and deletes its own.
}

PopupDialog* Model::popup(int32_t id) const
{
    const auto it = popups_.find(id);
    return it != popups_.end() ? it->second.get() : nullptr;
}

void Model::deletePopups()
{
    // Each dialog leaves its host's pages as it goes; the host goes on without it.
    popups_.clear();
}

bool Model::queueAction(PlainModelAction* action)
{
    if (action == nullptr)
        return false;
    if (!actionQueueMutex_.tryLockFor(SettingsItem::kMutexWaitMs))
        return false;
    actionQueue_.push_back(action);
    actionQueueMutex_.unlock();
    noteWaitingChange();
    return true;
}

void Model::minimizeToTray()
{
    if (hostWindow_ != nullptr && hostWindow_->isOpen())
        hostWindow_->modes().minimiseFromSystem(true);
}

void Model::processParameterChanges()
{
    // A requested parameter-set update first: what it changes reaches the widgets in this pass.
    if (parsetUpdatePending_.load())
        updateParset();
    // The queued model actions next, each under the higher level action mutex (1000 ms wait)
    // as every model action runs; what one queues runs at the next step. A queue that stays
    // busy waits for the next frame.
    if (actionQueueMutex_.tryLockFor(SettingsItem::kMutexWaitMs)) {
        runningActions_.swap(actionQueue_);
        actionQueueMutex_.unlock();
        for (PlainModelAction* action : runningActions_)
            action->run(0);
        runningActions_.clear();
    }
    // The live items next (meters fetch their values, looking back by the local screen's display
    // delay), so that what they marked reaches their widgets in the same frame. Other threads add
    // and remove live items under this lock: after a wait that timed out the list may be half
    // changed, so this frame leaves the meters as they are and the next frame fetches again.
    if (tickMutex_.tryLockFor(SettingsItem::kMutexWaitMs)) {
        // Released on every way out: a tick that throws leaves this stage through the frame's
        // guard, and the threads that add or remove live items must still get the lock.
        const std::unique_lock<CSimpleMutex> hold(tickMutex_, std::adopt_lock);
        const float displayDelay = refreshValue();
        for (SettingsItem* item : ticks_) {
            if (item->shownWidgetCount() > 0)
                item->tick(displayDelay);
        }
    }
    // The queue is taken under its mutex and pushed without it: a push that changes an item (its
    // own or one kept in step) queues it, and queueing waits for this mutex. What the pushes queue
    // is taken again and pushed in the same pass, so a control keeping a second item in step shows
    // both in one frame. An item is pushed once a pass at most: one queued again after its push
    // stays queued for the next frame, so a widget hears of its item once a frame however often
    // its own update sets it again, and the pass ends after as many rounds as there are items.
    // When the mutex stays busy the items stay queued for the next frame.
    changePassStarted_.store(true);
    pushChangedItems();
    // The screen's part that can be hidden (the navigation column) follows the display record's
    // flag, which the settings commit writes from the navigation-hidden switch (in this frame's
    // parameter-set update when the switch changed since the last one).
    if (hostWindow_ != nullptr && hostWindow_->root() != nullptr && processor_ != nullptr)
        hostWindow_->root()->showNavigation(!processor_->displayCapture().navigationHidden);
    // A change of the fill-host switch fits the window to the host window it lives in, when the
    // switch is on.
    SettingsItem* fillHost = itemById(PARAM_TryToFillHost);
    if (fillHost != nullptr && fillHost->takeSlotFlag(SlotFlags::kForce) != 0 && processor_ != nullptr
        && processor_->displayCapture().tryToFillHost && hostWindow_ != nullptr)
        hostWindow_->updateDpiAndSize();
}

void Model::pushChangedItems()
{
    std::vector<SettingsItem*> pushed;
    std::vector<SettingsItem*> items;
    for (;;) {
        if (!updateMutex_.tryLockFor(SettingsItem::kMutexWaitMs))
            return;
        items.clear();
        items.swap(pending_);
        if (!pushed.empty()) {
            // Pushed already in this pass: back on the list, in queue order, still marked queued.
            auto fresh = std::stable_partition(items.begin(), items.end(), [&pushed](SettingsItem* it) {
                return std::binary_search(pushed.begin(), pushed.end(), it);
            });
            pending_.assign(items.begin(), fresh);
            items.erase(items.begin(), fresh);
        }
        changesWaiting_.store(!pending_.empty());
        updateMutex_.unlock();
        if (items.empty())
            return;
        for (SettingsItem* item : items)
            item->pushChangesToWidgets();
        const auto before = static_cast<std::ptrdiff_t>(pushed.size());
        pushed.insert(pushed.end(), items.begin(), items.end());
        std::sort(pushed.begin() + before, pushed.end());
        std::inplace_merge(pushed.begin(), pushed.begin() + before, pushed.end());
    }
}

// --- ItemHost ---

bool Model::lockUpdateMutex(std::chrono::milliseconds timeout)
{
    return updateMutex_.tryLockFor(static_cast<int>(timeout.count()));
}

void Model::unlockUpdateMutex()
{
    // The lock is held by the caller that queued: the list can be read here.
    const bool waiting = !pending_.empty();
    updateMutex_.unlock();
    if (waiting)
        noteWaitingChange();
}

void Model::noteWaitingChange()
{
    changesWaiting_.store(true);
    if (guiResting_.exchange(false) && guiWake_)
        guiWake_();
}

bool Model::restGui()
{
    if (!guiWake_)
        return false;
    // Resting first, then the look at the queue: a change queued in between either finds the
    // window resting (and wakes it) or is seen here.
    guiResting_.store(true);
    if (changesWaiting_.load() || parsetUpdatePending_.load()) {
        guiResting_.store(false);
        return false;
    }
    return true;
}

bool Model::lockTickMutex(std::chrono::milliseconds timeout)
{
    return tickMutex_.tryLockFor(static_cast<int>(timeout.count()));
}

void Model::unlockTickMutex() { tickMutex_.unlock(); }

// The higher level action mutex is the processing object's. A model without one (a tree built
// for its pages alone) has no instance whose actions could meet: the action runs without it.
bool Model::lockActionMutex(std::chrono::milliseconds timeout)
{
    InstanceProcessor* processor = processor_.get();
    return processor == nullptr || processor->actionMutex == nullptr
           || processor->actionMutex->tryLockFor(static_cast<int>(timeout.count()));
}

void Model::unlockActionMutex()
{
    if (InstanceProcessor* processor = processor_.get(); processor != nullptr && processor->actionMutex)
        processor->actionMutex->unlock();
}

std::string Model::programFolder()
{
    if (InstanceProcessor* processor = processor_.get(); processor != nullptr && processor->userPaths)
        return processor->userPaths->programFolder();
    return setup_.programFolder;
}

void Model::onTreeFlag(int32_t value)
{
    if (InstanceProcessor* processor = processor_.get())
        processor->onTreeFlag(value);
}

void Model::rebuildSchedule()
{
    if (InstanceProcessor* processor = processor_.get())
        processor->scheduler.rebuildTable();
}

Scheduler* Model::schedule()
{
    InstanceProcessor* processor = processor_.get();
    return processor != nullptr ? &processor->scheduler : nullptr;
}

bool Model::bypassProcessing() const { return hooks_.bypassProcessing ? hooks_.bypassProcessing() : false; }

bool Model::showDeprecatedSettings() const
{
    return hooks_.showDeprecatedSettings ? hooks_.showDeprecatedSettings() : false;
}

int64_t Model::nowSeconds() const
{
    return hooks_.nowSeconds ? hooks_.nowSeconds() : static_cast<int64_t>(std::time(nullptr));
}

float Model::screenUpdateRate() const
{
    return processor_ ? processor_->framesPerSecond() : ItemHost::screenUpdateRate();
}

bool Model::sliderPartsShown() const
{
    return processor_ ? processor_->displayCapture().sliderPartsShown : ItemHost::sliderPartsShown();
}

bool Model::detailedDisplays() const
{
    return processor_ ? processor_->displayCapture().scopesHalfHeight : ItemHost::detailedDisplays();
}

float Model::sampleRate() const
{
    const float rate = processor_ ? processor_->displaySampleRate.load(std::memory_order_relaxed) : -1.0f;
    return rate > 0.0f ? rate : ItemHost::sampleRate();
}

void Model::markSlotsChanged(int32_t slot)
{
    if (tree_)
        tree_->markSlotsChanged(slot);
}

std::string Model::helpText(int32_t id) const
{
    return HelpTextTable::instance().helpText(id);
}

bool Model::guiThreadPlacement(CpuPlacement& placement)
{
    InstanceProcessor* processor = processor_.get();
    return processor != nullptr && processor->placement(TargetSlots::kGuiEntry, placement);
}

bool Model::hasHelpText(int32_t id) const
{
    return HelpTextTable::instance().hasHelpText(id);
}

void Model::applyGroupValues(int32_t group, int32_t kind, bool readoutsFirst, bool refreshAfter, int32_t slot)
{
    if (tree_)
        tree_->applyGroupValues(group, kind, readoutsFirst, refreshAfter, slot);
}

void Model::postLastMessage(const std::string& text, int32_t kind)
{
    // A notice goes straight into the channel uncounted (the meters' report of a value that is
    // not a number); every other kind is a counted message for the user.
    if (kind == MessageChannel::KIND_NOTICE)
        post_notice_message(text.c_str());
    else
        postWarning(text);
}

void Model::postPressAnswer(const std::string& text)
{
    if (!hooks_.showPressAnswer) {
        postWarning(text);
        return;
    }
    // As an operator line it reaches the terminal, the TCP console and the log in turn with
    // the others; the window gets it as the answer, which takes the place of the earlier one
    // instead of waiting behind the notices before it.
    const std::string told = terminalText(text);
    OperatorLines::process().tell(told);
    hooks_.showPressAnswer(told);
}

// --- SettingsTreeHost ---

bool Model::isLevelSelected(int32_t levelId, int32_t slot, bool ownGroup)
{
    if (slot < 0 || slot >= SlotFlags::kCount)
        return false;
    const GroupFilter* selection = groupSelections_[static_cast<std::size_t>(slot)];
    return selection != nullptr && selection->isExcluded(levelId, ownGroup);
}

int32_t Model::deviceHostApiType(int32_t deviceValue)
{
    return hooks_.deviceHostApiType ? hooks_.deviceHostApiType(deviceValue) : 0;
}

bool Model::normalOutputOverride()
{
    return hooks_.normalOutputOverride ? hooks_.normalOutputOverride() : false;
}

bool Model::input2Override()
{
    return hooks_.input2Override ? hooks_.input2Override() : false;
}

int32_t Model::languageIndex()
{
    return hooks_.languageIndex ? hooks_.languageIndex() : languageIndex_.load();
}

void Model::setLanguageIndex(int32_t index)
{
    if (hooks_.setLanguageIndex)
        hooks_.setLanguageIndex(index);
    else
        languageIndex_.store(index);
}

void Model::syncSetupB()
{
    if (hooks_.syncSetupB)
        hooks_.syncSetupB();
}

void Model::takeDisplayRecord()
{
    if (hooks_.takeDisplayRecord)
        hooks_.takeDisplayRecord();
}

void Model::clearGroupSelection(int32_t slot)
{
    setGroupSelection(slot, nullptr);
}

bool Model::keepDeprecatedSettings()
{
    return hooks_.keepDeprecatedSettings ? hooks_.keepDeprecatedSettings() : false;
}

void Model::updateCaptureLength()
{
    if (hooks_.updateCaptureLength)
        hooks_.updateCaptureLength();
}

void Model::commitSettings()
{
    if (hooks_.commitSettings)
        hooks_.commitSettings();
}

void Model::applyCpuPreset()
{
    if (hooks_.applyCpuPreset)
        hooks_.applyCpuPreset();
}

__attribute__((noinline)) void Model::reportStageFault(const char* stage, const char* /*what*/)
{
    // A stage of the settings tree that an exception ended (a settings file's load) is shown by
    // the main loop as any other failed stage: the report, then the error mark it acts on. The
    // report names the stage and the address, not what was thrown.
    MessageChannel& channel = MessageChannel::process();
    format_stage_exception(channel, stage, kCppExceptionCode,
                           reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
    channel.markError();
}

int64_t Model::monotonicNanoseconds()
{
    return hooks_.monotonicNanoseconds ? hooks_.monotonicNanoseconds() : SettingsTreeHost::monotonicNanoseconds();
}

// --- PresetCatalogHost ---

std::string Model::presetItemText(int32_t itemId)
{
    const SettingsItem* item = itemById(itemId);
    return item != nullptr ? item->settingsText(0) : std::string();
}

void Model::applyPresetItemText(int32_t itemId, const std::string& text)
{
    if (auto* item = dynamic_cast<ValueItem<std::string>*>(itemById(itemId)))
        item->activateChoice(text);
}

void Model::markPresetListDirty()
{
    if (SettingsItem* list = itemById(ID_ENUMACTION_PRESETPELRO))
        list->markDirty(-1, true);
}

void Model::deselectPresetList()
{
    selectedPresets_.fill(nullptr);
    markPresetListDirty();
}

void Model::markPresetListChanged()
{
    if (SettingsItem* list = itemById(ID_ENUMACTION_PRESETPELRO))
        list->markOptionsChanged(-1);
}

// --- ModalActionHost ---

bool Model::importPresetFile(const std::string& path)
{
    if (!catalog_ || !tree_)
        return false;
    const PresetImport imported = catalog_->importPresetFile(path, tree_->sectionsRead());
    std::string refusal;
    switch (imported.outcome) {
    case PresetImport::Outcome::Imported:
        break;
    case PresetImport::Outcome::Refused:
        refusal = "The file " + path + " is not a settings or preset file (" + imported.reason
                + "); no preset was imported.";
        break;
    case PresetImport::Outcome::NotWritten:
        refusal = "The file " + path + " could not be imported as a preset: " + imported.reason + ".";
        break;
    }
    // The refusal is the answer to the import: the window's message line says it in place of the
    // earlier press's answer, and the terminal has it as an operator line.
    if (!refusal.empty())
        postPressAnswer(refusal);
    // When the model keeps a preset dialog, the dialog shows the new preset. Filling it here, on
    // the modal thread, would race with the GUI thread, which draws and edits the same widgets in
    // its frames (torn texts, a group list refilled while it is drawn): the record is handed to
    // the window's next frame instead, which shows it in the dialog the model keeps then
    // (showInPresetDialog). Marking the list again wakes a resting window for that frame.
    if (imported.record != nullptr) {
        if (presetDialog() != nullptr && hooks_.showPresetInDialog)
            hooks_.showPresetInDialog(imported.record, PresetDialog::kNewPresetMode);
        markPresetListDirty();
    }
    return imported.outcome == PresetImport::Outcome::Imported;
}

void Model::showInPresetDialog(PresetRecord* record, int16_t mode)
{
    if (PresetDialog* dialog = presetDialog(); dialog != nullptr && record != nullptr)
        dialog->showForPreset(record, mode);
}

bool Model::exportCurrentSettings(const std::string& path, std::string& reason)
{
    if (!tree_) {
        reason = "the settings are not loaded";
        return false;
    }
    return tree_->saveSettingsFile(path, ID_SAVE_SELECTED_SUBLEVELS, false, false, 0, &reason);
}

bool Model::exportShownPreset(const std::string& path, std::string& reason)
{
    if (!tree_) {
        reason = "the settings are not loaded";
        return false;
    }
    return tree_->exportPresetFile(shownPreset_, ID_SAVE_ALLSETTINGS, path, 0, &reason);
}

void Model::tellOperator(const std::string& text, bool report)
{
    if (hooks_.postWarning)
        hooks_.postWarning(text);
    else if (report)
        OperatorLines::process().tellReport(terminalText(text));
    else
        OperatorLines::process().tell(terminalText(text));
}

void Model::postWarning(const std::string& text)
{
    if (hooks_.postWarning)
        hooks_.postWarning(text);
    else
        reportThreadWarning(text.c_str());
}

// --- PresetListHost ---

bool Model::presetFileLoadable(bool builtIn, const std::string& fileName)
{
    if (!tree_)
        return false;
    // A preset file failure is written on standard error only: the window shows nothing of it.
    const std::string refusal = tree_->presetFileRefusal(builtIn, fileName);
    if (!refusal.empty())
        printTerminalLine(stderr, refusal);
    return refusal.empty();
}

void Model::resetGroupForLoad(int32_t group, int32_t slot)
{
    if (tree_)
        tree_->applyGroupValues(group, KIND_PRESET, true, false, slot);
}

bool Model::loadPreset(bool builtIn, const std::string& fileName, int32_t group, int32_t slot)
{
    return tree_ && tree_->loadSettingsFile(builtIn, fileName, group, false, slot);
}

bool Model::deletePresetFile(const PresetRecord& record)
{
    return tree_ && tree_->deletePresetFile(record);
}

bool Model::loadPresetFile(const PresetRecord& record, int32_t selection, int32_t slot)
{
    const std::string fileName(record.fileName());
    // A failed load is said by the preset dialog on standard error; the window shows nothing
    // of it.
    return loadPresetGroups(record.isBuiltIn(), fileName, groupIdFromNumber(selection), slot);
}

bool Model::storePresetInfo(int32_t slot)
{
    PresetRecord* record = selectedPreset(slot);
    return record != nullptr && catalog_ && catalog_->readPresetInfo(*record);
}

void Model::setSelectedPreset(int32_t slot, PresetRecord* record)
{
    if (slot >= 0 && slot < SlotFlags::kCount)
        selectedPresets_[static_cast<std::size_t>(slot)] = record;
}

PresetRecord* Model::selectedPreset(int32_t slot) const
{
    return slot >= 0 && slot < SlotFlags::kCount ? selectedPresets_[static_cast<std::size_t>(slot)] : nullptr;
}

// --- SchedulerHost ---

// The polled file is the processing object's: without one nothing is polled.
bool Model::pollEnabled()
{
    InstanceProcessor* p = processor_.get();
    return p != nullptr && p->pollFileEnabled.load();
}

std::string Model::pollFilePath()
{
    InstanceProcessor* p = processor_.get();
    return p != nullptr ? p->pollFilePath() : std::string();
}

bool Model::pollIncludesConfiguration()
{
    InstanceProcessor* p = processor_.get();
    return p != nullptr && p->pollIncludesConfiguration.load();
}

void Model::noteScheduledLoad(int32_t row, bool loaded)
{
    // The scheduler thread runs only while the instance does, with its processing object.
    if (InstanceProcessor* p = processor_.get()) {
        p->lastScheduledEntry.store(row, std::memory_order_relaxed);
        p->lastScheduledLoadOk.store(loaded, std::memory_order_relaxed);
    }
}

// What the scheduler thread loads (the polled file, the schedule's file) is what runs from then
// on, as if the operator had set it: the autosave keeps it in the settings file. Otherwise the
// file would still hold what ran before, and the next edit of it by hand would bring that back
// on air.
bool Model::loadSettingsFile(const std::string& path, int32_t group)
{
    if (!tree_)
        return false;
    // The polled file is read as a whole settings text, as a scheduled one: a file caught half
    // written or holding binary bytes is refused and said once (the poll tries it again when its
    // time changes), rather than applied as far as its lines can be read. The file may still hold
    // only the few settings it changes.
    std::string failure;
    const bool loaded = tree_->loadCompleteSettingsFile(path, group, failure);
    if (!loaded) {
        const std::string text = "The polled settings file \"" + path + "\" was not loaded because "
                               + (failure.empty() ? "of a fault" : failure) + "; no setting was changed.";
        post_warning_message(text.c_str());
    }
    // A polled file that is the settings file itself already holds what it brought; saving it
    // would change its time and have it polled again, once a minute for ever.
    if (loaded && path != setup_.settingsFilePath)
        setSettingsDirty();
    return loaded;
}

bool Model::loadScheduledFile(const std::string& path, int32_t group, std::string& failure)
{
    if (!tree_) {
        failure = "there are no settings to load it into";
        return false;
    }
    const bool loaded = tree_->loadCompleteSettingsFile(path, group, failure);
    if (loaded)
        setSettingsDirty();
    return loaded;
}
