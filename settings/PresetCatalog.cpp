#include "settings/PresetCatalog.h"

#include "core/TerminalText.h"
#include "params/ParamIds.h"
#include "params/StringItem.h"
#include "params/TextItem.h"
#include "settings/IniFile.h"
#include "settings/PresetFiles.h"
#include "settings/ValueEscaping.h"
#include "platform/OperatorLines.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Longest path of a preset file as the catalogue keeps it; a longer one is cut to this length.
constexpr std::size_t kPresetPathChars = 383;

bool endsWithKps(const std::string& name)
{
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".kps") == 0;
}

// Record time for the shown-list order: built-in presets count as 0; compared unsigned.
uint64_t sortTime(const PresetRecord& r)
{
    return static_cast<uint64_t>(r.creationTime());
}

} // namespace

const int32_t PresetCatalog::kActivePresetItems[kActivePresetCount] = {
    ID_PRESETPELRO_ACTIVE_CONFIG, ID_PRESETPELRO_ACTIVE_REPAIR, ID_PRESETPELRO_ACTIVE_PROCESSING,
    ID_PRESETPELRO_ACTIVE_TRANSMITTER, ID_PRESETPELRO_ACTIVE_VURU};

struct PresetCatalog::ScannedFile {
    std::string path;
    PresetRecord read;
    bool readable = false;
};

PresetCatalog::PresetCatalog(PresetCatalogHost* host, std::string presetsFolder, BuiltInTextTable builtIns)
    : host_(host), presetsFolder_(std::move(presetsFolder)), builtIns_(std::move(builtIns))
{
}

PresetCatalog::~PresetCatalog()
{
    if (!listMutex_.tryLockFor(static_cast<int>(kListWait.count()))) {
        // Someone still walks the list (a reader that did not let go): its record pointers
        // must stay valid, so the records are left in memory rather than freed under it.
        std::fprintf(stderr, "Did not wait for preset list mutex; the preset records are left in memory\n");
        for (std::unique_ptr<PresetRecord>& record : all_)
            (void)record.release();
        return;
    }
    shown_.clear();
    userRecords_.clear();
    all_.clear();
    listMutex_.unlock();
}

PresetContentFill PresetCatalog::contentStates()
{
    if (host_ == nullptr)
        return {};
    return [host = host_](PresetRecord& record, const IniSectionMap& map) { host->computePresetContent(record, map); };
}

void PresetCatalog::addBuiltInRecords()
{
    for (const std::string& name : builtIns_.names()) {
        auto record = std::make_unique<PresetRecord>();
        record->setBuiltIn(true);
        record->setFileName(name);
        if (!readRecord(true, *record))
            continue;
        std::lock_guard<CSimpleMutex> guard(listMutex_);
        all_.push_back(std::move(record));
    }
}

bool PresetCatalog::lock(std::chrono::milliseconds wait)
{
    return listMutex_.tryLockFor(static_cast<int>(wait.count()));
}

void PresetCatalog::unlock()
{
    listMutex_.unlock();
}

int PresetCatalog::allRecordCount()
{
    std::lock_guard<CSimpleMutex> guard(listMutex_);
    return static_cast<int>(all_.size());
}

bool PresetCatalog::readRecord(bool builtIn, PresetRecord& record)
{
    IniSectionMap map;
    const std::string path(record.fileName());
    if (!readIniFile(builtIn, path, map, &builtIns_))
        return false;
    readPresetMetadata(path, map, record, builtIn, contentStates());
    return true;
}

std::vector<PresetCatalog::ScannedFile> PresetCatalog::scanFolder(const std::function<bool()>* stop, bool& stopped)
{
    // How many files are read between two looks at the stop.
    constexpr std::size_t kReadsPerStopCheck = 64;
    stopped = false;
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(presetsFolder_.empty() ? "." : presetsFolder_, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (!endsWithKps(name))
            continue;
        // A pipe or a device under a preset's name holds no preset: reading it could block or
        // never end. It is left out of the list and named once.
        const std::filesystem::file_type type = it->status(typeError).type();
        if (!typeError && type != std::filesystem::file_type::regular) {
            const std::string path = presetsFolder_ + name;
            std::lock_guard<std::mutex> told(toldMutex_);
            if (toldNotFiles_.insert(path).second) {
                const char* what = type == std::filesystem::file_type::fifo ? "a named pipe (FIFO)"
                    : type == std::filesystem::file_type::character || type == std::filesystem::file_type::block
                    ? "a device"
                    : type == std::filesystem::file_type::socket ? "a socket"
                                                                 : "no regular file";
                OperatorLines::process().tell(terminalText("The preset file " + path + " is " + what
                                                           + ", not a file; it is not listed."));
            }
            continue;
        }
        names.push_back(std::move(name));
    }
    // A folder listing has no order of its own; file names give presets of equal time a stable one.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths = presetPaths(names);
    std::vector<ScannedFile> files(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (stop != nullptr && *stop && i % kReadsPerStopCheck == 0 && (*stop)()) {
            files.resize(i);
            stopped = true;
            break;
        }
        files[i].path = std::move(paths[i]);
        files[i].read.setFileName(files[i].path);
        files[i].readable = readRecord(false, files[i].read);
    }
    return files;
}

std::vector<std::string> PresetCatalog::presetPaths(const std::vector<std::string>& names) const
{
    // A path longer than the record keeps is cut: nothing lies under the cut name, so its record is
    // listed with empty texts (its file cannot be read by that name).
    std::vector<std::string> paths;
    paths.reserve(names.size());
    std::unordered_set<std::string> cutPaths;
    for (const std::string& name : names) {
        std::string path = presetsFolder_ + name;
        if (path.size() > kPresetPathChars) {
            path.resize(kPresetPathChars);
            // Mend of a fault: a cut name can be the name of another entry of the folder, or the
            // cut name of another long one. Its record would then read, load, rewrite or delete
            // (set aside as ".bak") that other file, or be listed twice. Such a preset is skipped.
            std::error_code statusError;
            const bool nameIsFree
                = std::filesystem::symlink_status(path, statusError).type() == std::filesystem::file_type::not_found;
            if (!nameIsFree || !cutPaths.insert(path).second) {
                std::fprintf(stderr,
                             "Preset file path is longer than %zu characters and its cut name is taken, skipped: %s\n",
                             kPresetPathChars, terminalText(presetsFolder_ + name).c_str());
                continue;
            }
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

void PresetCatalog::sortShown()
{
    // User presets first, newest first; built-in presets last. Presets of equal time keep the
    // order in which they were visited: built-in ones their table order, user ones the order of
    // their file names.
    std::stable_sort(shown_.begin(), shown_.end(), [](const PresetRecord* a, const PresetRecord* b) {
        if (a->isBuiltIn() != b->isBuiltIn())
            return !a->isBuiltIn();
        return sortTime(*a) > sortTime(*b);
    });
}

PresetRecord* PresetCatalog::rescan(std::string_view fileName)
{
    bool stopped = false;
    return rescanWith(fileName, nullptr, stopped);
}

bool PresetCatalog::firstRescan(const std::function<bool()>& stop)
{
    bool stopped = false;
    rescanWith({}, &stop, stopped);
    return !stopped;
}

PresetRecord* PresetCatalog::rescanWith(std::string_view fileName, const std::function<bool()>* stop, bool& stopped)
{
    // The list stays locked from the folder's listing to the new list, through every file read:
    // a rescan that listed the folder earlier must not put its older picture in place after a
    // later one, or a preset that is on disk would drop out of the list.
    if (!lock()) {
        std::fprintf(stderr, "Preset list is busy; the presets folder was not rescanned\n");
        return nullptr;
    }
    std::vector<ScannedFile> files = scanFolder(stop, stopped);
    PresetRecord* result = nullptr;
    bool contentChange = false;
    bool membershipChange = false;
    auto matches = [&](const PresetRecord* r) { return !fileName.empty() && result == nullptr && r->hasFileName(fileName); };

    shown_.clear();
    shown_.reserve(all_.size() + files.size());
    for (auto& owned : all_) {
        PresetRecord* r = owned.get();
        r->setPresent(r->isBuiltIn());
        if (r->isBuiltIn()) {
            if (matches(r))
                result = r;
            shown_.push_back(r);
        }
    }
    for (ScannedFile& file : files) {
        const auto known = userRecords_.find(file.path);
        PresetRecord* record = known != userRecords_.end() ? known->second : nullptr;
        if (record != nullptr) {
            record->setPresent(true);
            if (record->isMissing()) {
                record->setMissing(false);
                record->setListPosition(-1);
                record->setRecentRank(-1);
            }
            if (file.readable) {
                if (!contentChange
                    && (record->name() != file.read.name() || record->author() != file.read.author()
                        || record->description() != file.read.description()))
                    contentChange = true;
                record->takeHeaderFrom(file.read);
            }
        } else {
            auto fresh = std::make_unique<PresetRecord>();
            fresh->setFileName(file.path);
            if (file.readable)
                fresh->takeHeaderFrom(file.read);
            record = fresh.get();
            userRecords_.emplace(record->fileName(), record);
            all_.push_back(std::move(fresh));
            membershipChange = true;
        }
        if (matches(record))
            result = record;
        shown_.push_back(record);
    }
    sortShown();
    for (auto& owned : all_) {
        PresetRecord* r = owned.get();
        if (!r->isPresent() && !r->isMissing()) {
            r->setMissing(true);
            r->setListPosition(-1);
            r->setRecentRank(-1);
            membershipChange = true;
        }
    }
    shownCount_.store(static_cast<int32_t>(shown_.size()), std::memory_order_relaxed);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (shown_[i]->listPosition() != static_cast<int32_t>(i)) {
            shown_[i]->setListPosition(static_cast<int32_t>(i));
            contentChange = true;
        }
    }
    unlock();

    if (host_ != nullptr && host_->catalogStarted()) {
        refreshActivePresetItems();
        if (contentChange || membershipChange)
            host_->markPresetListDirty();
        if (membershipChange)
            host_->markPresetListChanged();
    }
    return result;
}

PresetRecord* PresetCatalog::findByFileName(std::string_view fileName)
{
    if (!lock())
        return nullptr;
    PresetRecord* found = shownRecordNamed(fileName);
    unlock();
    return found;
}

PresetRecord* PresetCatalog::shownRecordNamed(std::string_view fileName) const
{
    for (PresetRecord* r : shown_) {
        if (r->hasFileName(fileName))
            return r;
    }
    return nullptr;
}

void PresetCatalog::markMostRecent(PresetRecord* record)
{
    if (record == nullptr)
        return;
    // Under the list mutex: the rank's text is read by the state exports of the list, which
    // hold the mutex, and a text is not written safely beside a reader.
    if (lock()) {
        record->setRecentRank(lastRecentRank_.fetch_add(1, std::memory_order_relaxed) + 1);
        record->updateDisplayText();
        unlock();
    } else {
        std::fprintf(stderr, "Preset list is busy; the preset's recent-load rank was not updated\n");
        return;
    }
    if (host_ != nullptr)
        host_->markPresetListDirty();
}

void PresetCatalog::noteActivationRank(int32_t rank)
{
    // -1, no rank at all, starts the count again rather than being a rank below the others.
    if (rank == -1) {
        lastRecentRank_.store(-1, std::memory_order_relaxed);
        return;
    }
    int32_t seen = lastRecentRank_.load(std::memory_order_relaxed);
    while (rank > seen && !lastRecentRank_.compare_exchange_weak(seen, rank, std::memory_order_relaxed)) {
    }
}

bool PresetCatalog::restoreRecentRank(std::string_view fileName, int32_t rank)
{
    if (!lock())
        return false;
    PresetRecord* found = nullptr;
    for (PresetRecord* r : shown_) {
        if (r->hasFileName(fileName)) {
            found = r;
            break;
        }
    }
    // The presets list is marked before the list is let go, so the list's next refresh finds
    // the restored rank whoever takes the list in between. The mark only queues the item: it
    // takes no list lock.
    if (found != nullptr) {
        found->setRecentRank(rank);
        noteActivationRank(rank);
        if (host_ != nullptr)
            host_->markPresetListDirty();
    }
    unlock();
    return found != nullptr;
}

void PresetCatalog::clearRecentRanks()
{
    if (!lock()) {
        std::fprintf(stderr, "Preset list is busy; the recently loaded presets were not cleared\n");
        return;
    }
    for (auto& owned : all_) {
        owned->setRecentRank(-1);
        owned->updateDisplayText();
    }
    lastRecentRank_.store(-1, std::memory_order_relaxed);
    // The presets list selects nothing, marked before the list is let go, so the list's next
    // refresh finds the ranks cleared whoever takes the list in between. The mark only queues
    // the item: it takes no list lock.
    if (host_ != nullptr)
        host_->deselectPresetList();
    unlock();
}

void PresetCatalog::refreshActivePresetItems()
{
    // The VURU part keeps its text here: its preset is only set by loads and saves. The catalogue's
    // own account of this refresh names the four other parts; the loader's account of the same
    // call names all five, but a whole-configuration load gives the VURU part its preset anyway,
    // in its next step.
    showActivePresetsAgain(kActivePresetCount - 1);
}

void PresetCatalog::showActivePresetsAgain(int parts)
{
    if (host_ == nullptr)
        return;
    // Part by part: the item's text is read, the list mutex is held for the look-up alone, and the
    // item takes its preset after the mutex is let go (no settings item is touched under it).
    for (int i = 0; i < parts; ++i) {
        const int32_t itemId = kActivePresetItems[i];
        const std::string fileName = host_->presetItemText(itemId);
        // A list that cannot be had leaves this part and the ones after it as they are (their
        // presets are not known to be gone, and an emptied name would be saved with the
        // configuration); the later parts do not wait for the list again.
        if (!lock()) {
            std::fputs("Preset list is busy; the active presets were not refreshed\n", stderr);
            return;
        }
        PresetRecord* found = shownRecordNamed(fileName);
        unlock();
        setActivePreset(found, itemId);
    }
}

void PresetCatalog::setActivePreset(PresetRecord* record, int32_t itemId)
{
    if (host_ == nullptr)
        return;
    // The catalogue's own text of the part follows at once, so that a read-out pass before the
    // next page-state pass shows the new active preset rather than the one before.
    const auto apply = [this](int32_t id, std::string text) {
        if (std::string* place = itemTextPlace(id))
            *place = text.substr(0, place == &nameText_ ? kNameTextChars : kActivePresetTextChars);
        host_->applyPresetItemText(id, std::move(text));
    };
    apply(itemId, record != nullptr ? std::string(record->fileName()) : std::string());
    // The presets list shows the processing's active preset by its name: the list's item follows
    // the processing part (and is emptied with it), never one of the other parts.
    if (itemId == ID_PRESETPELRO_ACTIVE_PROCESSING)
        apply(ID_ENUMACTION_PRESETPELRO, record != nullptr ? std::string(record->name()) : std::string());
}

const std::string* PresetCatalog::itemText(int32_t itemId) const
{
    if (itemId == ID_ENUMACTION_PRESETPELRO)
        return &nameText_;
    for (int i = 0; i < kActivePresetCount; ++i) {
        if (kActivePresetItems[i] == itemId)
            return &activePresetTexts_[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

bool PresetCatalog::takeItemText(SettingsItem& item)
{
    std::string* place = itemTextPlace(item.id());
    if (place == nullptr)
        return false;
    std::string text;
    bool changed = false;
    if (auto* value = dynamic_cast<StringItem*>(&item)) {
        changed = value->textChanged();
        value->takeText(text);
    } else if (auto* shown = dynamic_cast<TextItem*>(&item)) {
        changed = shown->takeText(text);
    }
    if (!changed)
        return false;
    const std::size_t capacity = place == &nameText_ ? kNameTextChars : kActivePresetTextChars;
    *place = text.substr(0, capacity);
    return true;
}

bool PresetCatalog::readPresetInfo(PresetRecord& record, std::string* reason)
{
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    why.clear();
    IniSectionMap map;
    const std::string path(record.fileName());
    if (!readIniFile(record.isBuiltIn(), path, map, &builtIns_)) {
        why = "the preset file could not be read";
        return false;
    }
    const std::string name = presetHeaderLine(record.name());
    const std::string author = presetHeaderLine(record.author());
    const std::string description = escapedCopy(std::string(record.description()));
    static const std::string empty;
    if (map.value(kPresetInfoSection, "Name", empty) == name
        && map.value(kPresetInfoSection, "Author", empty) == author
        && map.value(kPresetInfoSection, "Description", empty) == description)
        return true;
    // A built-in preset has no file: writing its texts would make a file of that name in
    // whatever the current folder is, so changed texts of a built-in are refused.
    if (record.isBuiltIn()) {
        std::fprintf(stderr, "Built-in preset %s has no file; its texts were not saved\n",
                     record.fileName().data());
        why = "a built-in preset has no file";
        return false;
    }
    map.set(kPresetInfoSection, "Name", name);
    map.set(kPresetInfoSection, "Author", author);
    map.set(kPresetInfoSection, "Description", description);
    std::string text;
    writeIniSection(map, text);
    if (!saveFileSafely(path, text, &why)) {
        rescan();
        return false;
    }
    if (host_ != nullptr)
        host_->markPresetListDirty();
    return true;
}

PresetImport PresetCatalog::importPresetFile(const std::string& path, const SectionNames& readSections)
{
    PresetImport result;
    IniSectionMap map;
    // A chosen file that cannot be read is taken from its ".bak" when a save cut short left the
    // contents there, as the catalogue reads its preset files; what is read must still be
    // settings text.
    if (!readCompleteSettingsFileOrBackup(path, map, readSections, result.reason)) {
        std::fprintf(stderr, "Could not parse preset file\n");
        return result;
    }
    PresetRecord record(true);
    // An empty author stays empty (settings exported before any preset was loaded hold one): the
    // default stands only for a missing key, and the file name then starts with its separator.
    readPresetMetadata(path, map, record, false, contentStates());
    // A file imported again is a preset of its own: it takes a file name of its own below.
    result.outcome = PresetImport::Outcome::NotWritten;
    if (!record.makeUniqueFileName(presetsFolder_)) {
        std::fprintf(stderr, "Could not export new preset\n");
        result.reason = "no new file could be made for it in " + presetsFolder_;
        return result;
    }
    map.addSection(kPresetInfoSection);
    map.set(kPresetInfoSection, "Name", presetHeaderLine(record.name()));
    map.set(kPresetInfoSection, "Author", presetHeaderLine(record.author()));
    map.set(kPresetInfoSection, "Date", record.creationTimeDecimal());
    std::string text;
    writeIniSection(map, text);
    const std::string written(record.fileName());
    if (!saveFileSafely(written, text, &result.reason)) {
        discardClaimedPresetFile(written);
        std::fprintf(stderr, "Could not export new preset\n");
        result.reason = written + " could not be written: " + result.reason;
        return result;
    }
    PresetRecord* listed = rescan(written);
    if (listed == nullptr) {
        std::fprintf(stderr, "Could not export new preset\n");
        result.reason = written + " was written but could not be listed";
        return result;
    }
    markMostRecent(listed);
    result.outcome = PresetImport::Outcome::Imported;
    result.record = listed;
    result.reason.clear();
    return result;
}

bool PresetCatalog::forEachShown(const std::function<void(const PresetRecord&)>& visit)
{
    if (!lock(visitWait_))
        return false;
    for (const PresetRecord* r : shown_)
        visit(*r);
    unlock();
    return true;
}

std::string PresetCatalog::exportedFileName(const PresetRecord& r)
{
    if (r.isBuiltIn())
        return std::string(r.fileName());
    const std::string_view path = r.fileName();
    const auto sep = path.find_last_of("\\/");
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}
