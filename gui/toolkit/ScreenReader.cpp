#include "gui/toolkit/ScreenReader.h"

#include "gui/toolkit/ContentPage.h"
#include "gui/toolkit/ControlGroup.h"
#include "gui/toolkit/ListHeaderRow.h"
#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/ListManagerGroup.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/MenuPopup.h"
#include "gui/toolkit/MeterBar.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemHost.h"
#include "params/PopupButtonItem.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cmath>
#include <limits>

using nlohmann::json;

namespace {

// Items of the fixed widgets of the top bar.
constexpr int32_t kPresetChooser = 10374;
constexpr int32_t kPresetBrowser = 11060;
constexpr int32_t kResetAction = 10371;
constexpr int32_t kAboutAction = 10375;
constexpr int32_t kBypass = 237;

std::string child(const std::string& path, const char* key)
{
    return (path == "/" ? std::string() : path) + "/" + key;
}

std::string child(const std::string& path, size_t index)
{
    return (path == "/" ? std::string() : path) + "/" + std::to_string(index);
}

} // namespace

ScreenReader::ScreenReader(ItemHost* model, Screen* screen) : model_(model), screen_(screen) {}

// --- Value access ---

const json& ScreenReader::required(const json& object, const char* key, const std::string& path) const
{
    // A value that is no object fails as the JSON library fails a key looked up in it (its type
    // error, with the library's own text).
    if (!object.is_object())
        (void)object[key];
    const auto it = object.find(key);
    if (it == object.end())
        throw ScreenFormatError("Error parsing structure file:\n" + path + ": key \"" + key + "\" is missing");
    return *it;
}

const json* ScreenReader::optional(const json& object, const char* key) const
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

int32_t ScreenReader::identifier(const json& value, const std::string& path) const
{
    if (value.is_number_integer() || value.is_number_unsigned())
        return static_cast<int32_t>(static_cast<uint32_t>(value.get<int64_t>() & 0xFFFFFFFF));
    if (value.is_number_float()) {
        // A fraction too large for an identifier would make its conversion undefined: it is
        // refused with its place instead.
        const double d = value.get<double>();
        if (!std::isfinite(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
            throw ScreenFormatError("Error parsing structure file:\n" + path + ": identifier out of range");
        return static_cast<int32_t>(d);
    }
    // Anything else is no number, a boolean included (an identifier is never a truth value): the
    // library's own number read raises its type error for it, with its text and the value's place.
    return static_cast<int32_t>(value.get<json::number_integer_t>());
}

bool ScreenReader::flag(const json& value, const std::string& path) const
{
    (void)path;
    return value.get<bool>();
}

std::string ScreenReader::text(const json& value, const std::string& path) const
{
    (void)path;
    return value.get<std::string>();
}

const json& ScreenReader::arrayOf(const json& value, const std::string& path) const
{
    (void)path;
    // A value that is no array fails as the JSON library fails an entry taken from it by
    // position (its type error, with the library's own text).
    if (!value.is_array())
        (void)value[size_t {0}];
    return value;
}

bool ScreenReader::optionalFlag(const json& object, const char* key, const std::string& path) const
{
    const json* v = optional(object, key);
    return v != nullptr && flag(*v, child(path, key));
}

SettingsItem* ScreenReader::item(int32_t id) const
{
    if (model_ == nullptr || id < 0)
        return nullptr;
    return model_->itemById(id);
}

template <class Fn>
void ScreenReader::forEach(const json& list, const std::string& path, Fn fn) const
{
    if (list.is_null())
        return;
    if (list.is_array()) {
        for (size_t i = 0; i < list.size(); ++i)
            fn(list[i], child(path, i));
        return;
    }
    if (list.is_object()) {
        for (auto it = list.begin(); it != list.end(); ++it)
            fn(it.value(), child(path, it.key().c_str()));
        return;
    }
    fn(list, path);
}

void ScreenReader::enter(const std::string& path)
{
    if (++depth_ > kMaxDepth)
        throw ScreenFormatError("Error parsing structure file:\n" + path + ": entries nested too deeply");
}

// --- Options ---

NavigationOptions ScreenReader::readNavigationOptions(const json& entry, const std::string& path)
{
    NavigationOptions options;
    const json* list = optional(entry, "navigationOptions");
    if (list == nullptr)
        return options;
    forEach(*list, child(path, "navigationOptions"), [&](const json& element, const std::string& at) {
        if (const json* icon = optional(element, "renderAsIcon")) {
            const IconFields f = parseIconName(text(*icon, child(at, "renderAsIcon")), 2);
            options.iconFace = f.iconFace;
            options.hasIcon = f.hasIcon;
            options.iconCode = f.iconCode;
            options.secondIconCode = f.secondIconCode;
        } else if (const json* asText = optional(element, "renderAsText")) {
            options.renderAsText = flag(*asText, child(at, "renderAsText")) ? 1 : 0;
        } else if (const json* place = optional(element, "standaloneTopBar")) {
            const std::string where = text(*place, child(at, "standaloneTopBar"));
            options.topBarPlacement = where == "left" ? 2 : where == "right" ? 3 : 1;
        }
    });
    return options;
}

WidgetOptions ScreenReader::readWidgetOptions(const json& entry, int32_t styleCode, const std::string& path)
{
    WidgetOptions options;
    const json* list = optional(entry, "widgetOptions");
    if (list == nullptr)
        return options;
    forEach(*list, child(path, "widgetOptions"), [&](const json& element, const std::string& at) {
        if (const json* icon = optional(element, "renderAsIcon")) {
            const IconFields f = parseIconName(text(*icon, child(at, "renderAsIcon")), styleCode);
            options.iconFace = f.iconFace;
            options.hasIcon = f.hasIcon;
            options.iconCode = f.iconCode;
            options.secondIconCode = f.secondIconCode;
        } else if (const json* policy = optional(element, "sizePolicy")) {
            options.sizePolicy = text(*policy, child(at, "sizePolicy")) == "fixed" ? 1 : 2;
        } else if (const json* mono = optional(element, "mono")) {
            options.mono = flag(*mono, child(at, "mono")) ? 1 : 0;
        }
    });
    return options;
}

// --- Entry ---

void ScreenReader::read(const json& document, const ScreenReaderOptions& options)
{
    screen_->forceHide();
    screen_->assemble();
    // The mini warnings are the first lines under the top bar; no option filters them.
    if (model_ != nullptr) {
        for (SettingsItem* notice : model_->smallWarnings()) {
            WidgetPlacement placement;
            placement.popupLayer = screen_->popupOverlay();
            Widget* column = screen_->mainColumn();
            if (column == nullptr)
                break;
            if (Widget* w = screen_->createWidget(notice, placement))
                column->addChild(w);
        }
    }
    screen_->applyOptions(options);
    readFixedWidgets(options);
    // A null description is a document that is no object like any other: it stops at its first
    // key with the library's type error, and the steps below do not run.
    readDocument(document);
    stopWhenAsked();
    buildNotices(options);
    if (createPopups_)
        createPopups_(screen_->popupFrame());
    screen_->unforceHide();
}

void ScreenReader::readFixedWidgets(const ScreenReaderOptions& options)
{
    TopBar* bar = screen_->topBar();
    auto fixedPlacement = [&](int16_t style, uint8_t compact) {
        WidgetPlacement p;
        p.popupLayer = screen_->popupOverlay();
        p.compact = compact;
        p.style = style;
        return p;
    };
    const int32_t presetAction = options.presetBox() == 1 ? kPresetChooser
                                 : (options.presetBox() == 2 || options.presetBox() == 3) ? kPresetBrowser
                                                                                      : -1;
    if (SettingsItem* preset = item(presetAction)) {
        WidgetPlacement p = fixedPlacement(2, options.presetBox() == 3 ? 1 : (options.actionLabels() == 0 ? 1 : 0));
        if (Widget* w = screen_->createWidget(preset, p))
            bar->presetBox().addChild(w);
    }
    // The reset action's scope choice offers the settings groups: their lists are filled first.
    if (model_ != nullptr)
        model_->buildSettingsGroupLists();
    if (options.presetBox() != 3) {
        if (SettingsItem* reset = item(kResetAction)) {
            WidgetPlacement p = fixedPlacement(2, options.actionLabels() == 0 ? 1 : 0);
            WidgetOptions glyph;
            glyph.iconFace = 20;
            glyph.hasIcon = 1;
            glyph.iconCode = 0xF0E2;
            glyph.secondIconCode = 0xF0E2;
            if (Widget* w = screen_->createItemWidget(reset, p, glyph))
                bar->presetBox().addChild(w);
        }
    }
    if (options.aboutButtons() == 1) {
        const struct {
            int32_t id;
            int32_t code;
            int32_t second;
        } buttons[] = {{kAboutAction, 0xF05A, -1}, {kBypass, 0xF057, 0xF28D}};
        for (const auto& b : buttons) {
            SettingsItem* it = item(b.id);
            if (it == nullptr)
                continue;
            WidgetPlacement p = fixedPlacement(2, 0);
            WidgetOptions glyph;
            glyph.iconFace = 20;
            glyph.iconCode = b.code;
            glyph.secondIconCode = b.second;
            glyph.plainButton = 1;
            if (Widget* w = screen_->createItemWidget(it, p, glyph))
                bar->rightBox().addChild(w);
        }
    }
}

void ScreenReader::buildNotices(const ScreenReaderOptions& options)
{
    if (model_ == nullptr)
        return;
    for (SettingsItem* notice : model_->notices()) {
        const int kind = notice->widgetKind();
        const std::vector<int32_t>* ids = nullptr;
        bool inclusive = false;
        if (kind == TYPE_WARNING) {
            ids = &options.warningIds;
            inclusive = options.warningListIsInclusive;
        } else if (kind == TYPE_QUESTION) {
            ids = &options.questionIds;
            inclusive = options.questionListIsInclusive;
        } else {
            continue;
        }
        // Built when listed in an inclusive list, or not listed in an exclusive one.
        const bool listed = std::find(ids->begin(), ids->end(), notice->id()) != ids->end();
        if (listed != inclusive)
            continue;
        // Each notice closes the open popups: it looks at every drop-down list of the screen.
        stopWhenAsked();
        WidgetPlacement placement;
        placement.popupLayer = screen_->popupOverlay();
        screen_->createWidget(notice, placement);
    }
}

void ScreenReader::stopWhenAsked() const
{
    if (stopRequested_ && stopRequested_())
        throw ScreenBuildStopped();
}

// --- Document ---

void ScreenReader::readDocument(const json& document)
{
    // A document that is no object fails at its first key, with the JSON library's type error.
    if (!document.is_object())
        (void)document["notificationWidgets"];
    (void)optional(document, "notificationWidgets");
    if (const json* meter = optional(document, "meterPage")) {
        const std::string at = "/meterPage";
        const int32_t id = identifier(required(*meter, "page", at), child(at, "page"));
        if (SettingsItem* pageItem = item(id)) {
            const std::string url = text(required(*meter, "url", at), child(at, "url"));
            const NavigationOptions nav = readNavigationOptions(*meter, at);
            Page* page = screen_->addMeterPage(pageItem, nullptr, url, nav);
            if (optionalFlag(*meter, "showPageTitle", at))
                page->createTitleBar(pageItem);
            readMeterBars(required(*meter, "meterBars", at), page, child(at, "meterBars"));
        }
    }
    // Each level a navigator gains would measure all its levels again, and each page the page
    // panel gains all its pages: the navigators and the panel are measured once, after the last
    // page (also when a fault ends the reading).
    struct NavigatorsHeld {
        std::vector<Widget*> held;
        ~NavigatorsHeld()
        {
            for (Widget* w : held)
                w->releaseLayout();
        }
    } navigators;
    for (Widget* w : {static_cast<Widget*>(screen_->topBar()->leftNavigator()),
                      static_cast<Widget*>(screen_->topBar()->rightNavigator()),
                      static_cast<Widget*>(&screen_->pageRegistry().switchPanel())}) {
        if (w != nullptr) {
            w->holdLayout();
            navigators.held.push_back(w);
        }
    }
    forEach(required(document, "pages", "/"), "/pages",
            [&](const json& element, const std::string& at) { readPage(element, nullptr, at); });
}

void ScreenReader::readPage(const json& entry, Page* parent, const std::string& path)
{
    stopWhenAsked();
    enter(path);
    const int32_t id = identifier(required(entry, "page", path), child(path, "page"));
    SettingsItem* pageItem = item(id);
    if (pageItem == nullptr) {
        leave();
        return;
    }
    const std::string url = text(required(entry, "url", path), child(path, "url"));
    const NavigationOptions nav = readNavigationOptions(entry, path);
    Page* page = screen_->addPage(pageItem, parent, url, nav);
    auto* content = dynamic_cast<ContentPage*>(page);
    if (const json* trigger = optional(entry, "onLoadTrigger")) {
        const int32_t t = identifier(*trigger, child(path, "onLoadTrigger"));
        if (SettingsItem* triggerItem = item(t); triggerItem != nullptr && content != nullptr)
            content->addLoadTrigger(triggerItem);
    }
    if (const json* bar = optional(entry, "meterBar"); bar != nullptr && content != nullptr)
        readMeterBar(*bar, content->createMeterBar(), child(path, "meterBar"));
    if (const json* title = optional(entry, "pageTitle")) {
        ItemTitleBar* row = page->createTitleBar(pageItem);
        readTitleWidgets(*title, row, page->host(), child(path, "pageTitle"));
    }
    forEach(required(entry, "pageContents", path), child(path, "pageContents"), [&](const json& el, const std::string& at) {
        if (optional(el, "section") != nullptr)
            readSection(el, page, at);
        else if (optional(el, "page") != nullptr)
            readPage(el, page, at);
    });
    leave();
}

void ScreenReader::readMeterBars(const json& list, Page* meterPage, const std::string& path)
{
    forEach(list, path, [&](const json& element, const std::string& at) {
        MeterBar* bar = nullptr;
        if (const json* title = optional(element, "title")) {
            const int32_t id = identifier(*title, child(at, "title"));
            if (id == -1)
                return;
            bar = meterPage->addMeterBar(item(id));
        } else {
            bar = meterPage->addMeterBar(nullptr);
        }
        readMeterBar(element, bar, at);
    });
}

void ScreenReader::readMeterBar(const json& entry, ListGroup* bar, const std::string& path)
{
    forEach(required(entry, "meterBarMenus", path), child(path, "meterBarMenus"),
            [&](const json& element, const std::string& at) { readMenu(element, bar, false, at); });
}

void ScreenReader::readMenu(const json& entry, ListGroup* host, bool inControlGroup, const std::string& path)
{
    // An entry that is no object fails at its "menu" key, as a document's author should hear.
    const int32_t id = identifier(required(entry, "menu", path), child(path, "menu"));
    SettingsItem* menuItem = item(id);
    if (menuItem == nullptr)
        return;
    const json* urlValue = optional(entry, "url");
    const std::string url = urlValue != nullptr ? text(*urlValue, child(path, "url")) : std::string();
    const bool advanced = optionalFlag(entry, "advanced", path);
    ListWidget* list = host->addMenu(menuItem, advanced, url);
    if (optional(entry, "menuWidgets") != nullptr) {
        readMenuColumn(entry, list, inControlGroup, path);
    } else if (const json* columns = optional(entry, "menuColumns")) {
        forEach(*columns, child(path, "menuColumns"),
                [&](const json& column, const std::string& at) { readMenuColumn(column, list, false, at); });
    }
    if (optionalFlag(entry, "fullHeight", path))
        list->finishRows();
}

void ScreenReader::readMenuColumn(const json& column, ListWidget* list, bool inControlGroup, const std::string& path)
{
    const bool advanced = optionalFlag(column, "advanced", path);
    const json* header = optional(column, "columnHeader");
    const int32_t headerId = header != nullptr ? identifier(*header, child(path, "columnHeader")) : -1;
    ListRow* row = list->addRow(advanced && !inControlGroup, header != nullptr || list->alwaysHeaderLines());
    if (header != nullptr)
        if (SettingsItem* headerItem = item(headerId))
            row->caption().bindItem(headerItem);
    forEach(required(column, "menuWidgets", path), child(path, "menuWidgets"),
            [&](const json& element, const std::string& at) { dispatchWidget(element, row, basePlacement(row), at); });
}

WidgetPlacement ScreenReader::basePlacement(ItemContainer* container) const
{
    WidgetPlacement p;
    p.popupLayer = container->popupLayer();
    p.vertical = container->itemAxis() == 0 ? 1 : 0;
    return p;
}

void ScreenReader::readSections(const json& list, PopupDialog* popup, const std::string& path)
{
    forEach(list, path, [&](const json& element, const std::string& at) {
        if (optional(element, "section") != nullptr)
            readSection(element, popup, at);
    });
}

void ScreenReader::readSection(const json& entry, PopupDialog* popup, const std::string& path)
{
    const int32_t id = identifier(required(entry, "section", path), child(path, "section"));
    SettingsItem* sectionItem = nullptr;
    if (id != -1) {
        sectionItem = item(id);
        if (sectionItem == nullptr)
            return;
    }
    ItemRow* row = popup->addItemRow(sectionItem);
    if (const json* title = optional(entry, "sectionTitle"); title != nullptr && row->titleArea() != nullptr)
        readTitleWidgets(*title, row->titleArea(), popup->host(), child(path, "sectionTitle"));
    forEach(required(entry, "sectionContents", path), child(path, "sectionContents"),
            [&](const json& element, const std::string& at) {
                if (optional(element, "menu") != nullptr)
                    readMenu(element, row, false, at);
                else if (optional(element, "controlGroup") != nullptr)
                    readControlGroup(element, row, at);
                else if (optional(element, "listGroup") != nullptr)
                    readListGroup(element, row, at);
            });
}

void ScreenReader::readListGroup(const json& entry, ItemRow* row, const std::string& path)
{
    const int32_t id = identifier(required(entry, "listGroup", path), child(path, "listGroup"));
    SettingsItem* listItem = item(id);
    if (listItem == nullptr)
        return;
    const bool advanced = optionalFlag(entry, "advanced", path);
    const json* headers = optional(entry, "listGroupHeaders");
    ListManagerGroup* group = row->addListGroup(listItem, headers != nullptr, advanced);
    if (group != nullptr)
        screen_->noteItemWidget(listItem, group);
    if (headers != nullptr) {
        const std::string at = child(path, "listGroupHeaders");
        // Counted as the library counts any value; only an array can be read by position.
        const json& array = headers->size() > 0 ? arrayOf(*headers, at) : *headers;
        for (size_t i = 0; i < array.size(); ++i) {
            const json& element = array[i];
            const std::string elementPath = child(at, i);
            const bool columnAdvanced = optionalFlag(element, "advanced", elementPath) || advanced;
            ListRow* column = group->rowAt(static_cast<int32_t>(i), columnAdvanced);
            const int32_t headerId = identifier(required(element, "widget", elementPath), child(elementPath, "widget"));
            if (SettingsItem* headerItem = item(headerId))
                column->caption().bindItem(headerItem);
        }
    }
    forEach(required(entry, "listGroupWidgets", path), child(path, "listGroupWidgets"),
            [&](const json& element, const std::string& at) {
                group->addEntry();
                const json& widgets = required(element, "widgets", at);
                if (widgets.size() == 0)
                    return;
                const std::string widgetsPath = child(at, "widgets");
                const json& array = arrayOf(widgets, widgetsPath);
                for (size_t i = 0; i < array.size(); ++i) {
                    const std::string cellPath = child(widgetsPath, i);
                    const bool columnAdvanced = optionalFlag(array[i], "advanced", cellPath) || advanced;
                    ListRow* column = group->rowAt(static_cast<int32_t>(i), columnAdvanced);
                    dispatchWidget(array[i], column, basePlacement(column), cellPath);
                }
            });
}

void ScreenReader::readControlGroup(const json& entry, ItemRow* row, const std::string& path)
{
    const int32_t id = identifier(required(entry, "controlGroup", path), child(path, "controlGroup"));
    SettingsItem* groupItem = item(id);
    if (groupItem == nullptr)
        return;
    ControlGroup* group = row->addItemGroup(groupItem);
    if (const json* labels = optional(entry, "controlGroupLabels")) {
        const std::string at = child(path, "controlGroupLabels");
        const int32_t headerId = identifier(required(*labels, "header", at), child(at, "header"));
        if (SettingsItem* headerItem = item(headerId))
            group->setHeader(headerItem);
        forEach(required(*labels, "labels", at), child(at, "labels"), [&](const json& element, const std::string& lp) {
            const int32_t labelId = identifier(required(element, "widget", lp), child(lp, "widget"));
            if (labelId == -1)
                group->addLabel(nullptr);
            else if (SettingsItem* labelItem = item(labelId))
                group->addLabel(labelItem);
        });
    }
    forEach(required(entry, "controlGroupContents", path), child(path, "controlGroupContents"),
            [&](const json& element, const std::string& at) { readMenu(element, group, true, at); });
    if (const json* complement = optional(entry, "controlGroupComplement"))
        readMenuColumn(*complement, group->addComplement(), false, child(path, "controlGroupComplement"));
}

// --- Widget entries ---

void ScreenReader::dispatchWidget(const json& entry, ItemContainer* container, WidgetPlacement placement,
                                  const std::string& path)
{
    if (optional(entry, "widget") != nullptr)
        readWidget(entry, container, placement, path);
    else if (optional(entry, "group") != nullptr)
        readGroup(entry, container, placement, path);
    else if (optional(entry, "togglePage") != nullptr)
        readTogglePage(entry, container, placement, path);
}

SettingsItem* ScreenReader::readWidget(const json& entry, ItemContainer* container, WidgetPlacement placement,
                                       const std::string& path)
{
    const int32_t id = identifier(required(entry, "widget", path), child(path, "widget"));
    const bool advanced = optionalFlag(entry, "advanced", path);
    if (id == -1) {
        screen_->addSpacer(container, advanced);
        return nullptr;
    }
    SettingsItem* widgetItem = item(id);
    if (widgetItem == nullptr)
        return nullptr;
    WidgetOptions options = readWidgetOptions(entry, placement.style, path);
    screen_->addItemWidget(widgetItem, container, advanced, placement, options);
    return widgetItem;
}

void ScreenReader::readGroup(const json& entry, ItemContainer* container, WidgetPlacement placement,
                             const std::string& path)
{
    enter(path);
    // Every group reads its flag before its kind, a "scaled" pair too though it makes no
    // container to use it on: a group with both of the wrong type is told by its flag, and a
    // wrong-typed flag is the same fault whatever the group's kind.
    const bool advanced = optionalFlag(entry, "advanced", path);
    const std::string kind = text(required(entry, "group", path), child(path, "group"));
    const std::string widgetsPath = child(path, "widgets");
    if (kind == "scaled") {
        // Any number of members but two builds nothing; two are read by position.
        const json& members = required(entry, "widgets", path);
        if (members.size() == 2) {
            const json& widgets = arrayOf(members, widgetsPath);
            const std::string secondPath = child(widgetsPath, size_t {1});
            const int32_t second = identifier(required(widgets[1], "widget", secondPath), child(secondPath, "widget"));
            if (second != -1) {
                WidgetPlacement copy = placement;
                copy.pairedItem = item(second);
                readWidget(widgets[0], container, copy, child(widgetsPath, size_t {0}));
            }
        }
        leave();
        return;
    }
    ListHeaderRow* group = screen_->addListHeader(container, advanced);
    if (kind == "simple") {
        group->setPacking(2);
        forEach(required(entry, "widgets", path), widgetsPath,
                [&](const json& element, const std::string& at) { dispatchWidget(element, group, placement, at); });
    } else if (kind == "checkbox") {
        const json& widgets = arrayOf(required(entry, "widgets", path), widgetsPath);
        if (widgets.size() < 2)
            throw ScreenFormatError("Error parsing structure file:\n" + widgetsPath +
                                    ": a \"checkbox\" group needs two widgets, it has " + std::to_string(widgets.size()));
        WidgetPlacement copy = placement;
        SettingsItem* checkItem = nullptr;
        if (optional(widgets[0], "widget") != nullptr) {
            copy.compact = 1;
            const std::string partnerPath = child(widgetsPath, size_t {1});
            if (const json* partner = optional(widgets[1], "widget"))
                copy.captionPartner = item(identifier(*partner, child(partnerPath, "widget")));
            checkItem = readWidget(widgets[0], group, copy, child(widgetsPath, size_t {0}));
            copy.captionPartner = nullptr;
            if (auto* sw = dynamic_cast<PopupButtonItem*>(checkItem); sw != nullptr && sw->style() == 2)
                checkItem = nullptr;
        }
        copy.pairedItem = checkItem;
        copy.compact = 0;
        dispatchWidget(widgets[1], group, copy, child(widgetsPath, size_t {1}));
    } else if (kind == "headphone") {
        const json& widgets = required(entry, "widgets", path);
        if (widgets.size() == 2) {
            group->setPacking(1);
            forEach(widgets, widgetsPath,
                    [&](const json& element, const std::string& at) { dispatchWidget(element, group, placement, at); });
        }
    }
    leave();
}

void ScreenReader::readTogglePage(const json& entry, ItemContainer* container, WidgetPlacement placement,
                                  const std::string& path)
{
    enter(path);
    const int32_t id = identifier(required(entry, "togglePage", path), child(path, "togglePage"));
    SettingsItem* pageItem = item(id);
    if (pageItem == nullptr) {
        leave();
        return;
    }
    const json* title = optional(entry, "togglePageTitle");
    SettingsItem* titleItem = pageItem;
    const std::string titlePath = child(path, "togglePageTitle");
    if (title != nullptr) {
        const int32_t t = identifier(required(*title, "title", titlePath), child(titlePath, "title"));
        if (SettingsItem* it = item(t))
            titleItem = it;
    }
    const bool advanced = optionalFlag(entry, "advanced", path);
    PopupDialog* popup = screen_->addTogglePage(pageItem, titleItem, container, advanced, placement);
    ItemTitleBar* row = popup->createTitleBar(titleItem);
    if (title != nullptr)
        if (const json* contents = optional(*title, "titleContents"))
            readTitleWidgets(*contents, row, popup->host(), child(titlePath, "titleContents"));
    readSections(required(entry, "togglePageContents", path), popup, child(path, "togglePageContents"));
    leave();
}

void ScreenReader::readTitleWidgets(const json& object, ItemTitleBar* titleRow, Widget* host, const std::string& path)
{
    const bool large = titleRow->inPopup();
    const struct {
        const char* key;
        int32_t glyph;
    } keys[] = {{"onWidget", 0xF011}, {"locWidget", 0xF3C5}, {"diffWidget", 0xF53E}, {"hearWidget", 0xF025}};
    for (const auto& k : keys) {
        const json* v = optional(object, k.key);
        if (v == nullptr)
            continue;
        const int32_t id = identifier(*v, child(path, k.key));
        SettingsItem* titleItem = item(id);
        if (titleItem == nullptr)
            continue;
        WidgetPlacement placement;
        placement.popupLayer = host;
        placement.vertical = 1;
        placement.compact = 1;
        placement.style = large ? 4 : 3;
        WidgetOptions options;
        options.iconFace = large ? 18 : 17;
        options.hasIcon = 1;
        options.iconCode = k.glyph;
        options.secondIconCode = k.glyph;
        if (Widget* w = screen_->createItemWidget(titleItem, placement, options))
            titleRow->addWidget(w);
    }
}
