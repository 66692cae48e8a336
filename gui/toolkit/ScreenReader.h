#pragma once

#include "gui/toolkit/ScreenReaderOptions.h"
#include "gui/toolkit/WidgetOptions.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class ItemContainer;
class ItemHost;
class ListGroup;
class ListManagerGroup;
class ListWidget;
class Page;
class PageHost;
class PopupDialog;
class Screen;
class SettingsItem;
class ItemTitleBar;
class Widget;
class ItemRow;

// A fault of the screen description that the JSON library does not raise itself: a required key
// missing, an array too short, a fractional identifier out of range, nesting too deep. The text
// names the key and where it stands in the file. A value of the wrong type raises the library's
// own type error instead (nlohmann::json::type_error).
class ScreenFormatError : public std::runtime_error {
public:
    explicit ScreenFormatError(const std::string& what) : std::runtime_error(what) {}
};

// The reading was stopped by its stop check (the program is asked to stop); what was built stays
// in the screen, which the caller discards.
class ScreenBuildStopped : public std::runtime_error {
public:
    ScreenBuildStopped() : std::runtime_error("the screen's build was stopped") {}
};

// Builds the widget tree of a screen from a parsed screen description: the top bar's fixed
// buttons, the notice widgets of the model, and the document's meter page and pages with their
// sections, menus, control groups, list groups, groups, toggle pages and single widgets, each
// item's widget made by the screen's factory. Every entry is built the moment it is read, so
// the document's order is the order of the children.
//
// A value of the wrong JSON type raises the JSON library's type error at the read that meets it
// (a key looked up in what is no object, an entry taken by position from what is no array, a
// number, text or flag of another type), with the library's message; the reader catches
// nothing. A required key that is missing or an array shorter than the entry needs stops the
// reading with a ScreenFormatError naming the key and its path ("/pages/2/pageContents/0"),
// where the library would read past the value. What was built stays in the screen, which the
// caller then discards. Identifiers without an item are no fault: their entry is skipped. The
// reader runs on the GUI thread, once per screen.
class ScreenReader {
public:
    // The most deeply nested entries the reader follows (pages in pages, groups in groups).
    static constexpr int kMaxDepth = 48;

    // The notice widgets are made for the model's notice lists (mini warnings first, in the main
    // column; warnings and questions after the document), in the order the items registered.
    ScreenReader(ItemHost* model, Screen* screen);

    void read(const nlohmann::json& document, const ScreenReaderOptions& options);
    // Asked before each page is read, and before each step of the build after the last page;
    // true ends the reading with ScreenBuildStopped, so that a description of thousands of pages
    // does not hold up a stop.
    void setStopCheck(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }
    // Makes the popup dialogs of the popup items on a host; read runs it with the screen's popup
    // frame once the notices are built.
    void setPopupMaker(std::function<void(PageHost* host)> createPopups) { createPopups_ = std::move(createPopups); }

    // The option records of an entry (exposed for tests).
    NavigationOptions readNavigationOptions(const nlohmann::json& entry, const std::string& path);
    WidgetOptions readWidgetOptions(const nlohmann::json& entry, int32_t styleCode, const std::string& path);

private:
    // Value access with the checks.
    const nlohmann::json& required(const nlohmann::json& object, const char* key, const std::string& path) const;
    const nlohmann::json* optional(const nlohmann::json& object, const char* key) const;
    int32_t identifier(const nlohmann::json& value, const std::string& path) const;
    bool flag(const nlohmann::json& value, const std::string& path) const;
    std::string text(const nlohmann::json& value, const std::string& path) const;
    const nlohmann::json& arrayOf(const nlohmann::json& value, const std::string& path) const;
    bool optionalFlag(const nlohmann::json& object, const char* key, const std::string& path) const;
    SettingsItem* item(int32_t id) const;
    // The list walk: an array's elements, an object's member values, another value once,
    // nothing for null; fn(element, elementPath).
    template <class Fn>
    void forEach(const nlohmann::json& list, const std::string& path, Fn fn) const;
    void enter(const std::string& path);
    void leave() { --depth_; }
    // Throws ScreenBuildStopped when the stop check says so.
    void stopWhenAsked() const;

    void readFixedWidgets(const ScreenReaderOptions& options);
    void readDocument(const nlohmann::json& document);
    void readPage(const nlohmann::json& entry, Page* parent, const std::string& path);
    void readMeterBars(const nlohmann::json& list, Page* meterPage, const std::string& path);
    void readMeterBar(const nlohmann::json& entry, ListGroup* bar, const std::string& path);
    void readMenu(const nlohmann::json& entry, ListGroup* host, bool inControlGroup, const std::string& path);
    void readMenuColumn(const nlohmann::json& column, ListWidget* list, bool inControlGroup, const std::string& path);
    void readSections(const nlohmann::json& list, PopupDialog* popup, const std::string& path);
    void readSection(const nlohmann::json& entry, PopupDialog* popup, const std::string& path);
    void readListGroup(const nlohmann::json& entry, ItemRow* row, const std::string& path);
    void readControlGroup(const nlohmann::json& entry, ItemRow* row, const std::string& path);
    void dispatchWidget(const nlohmann::json& entry, ItemContainer* container, WidgetPlacement placement,
                        const std::string& path);
    SettingsItem* readWidget(const nlohmann::json& entry, ItemContainer* container, WidgetPlacement placement,
                             const std::string& path);
    void readGroup(const nlohmann::json& entry, ItemContainer* container, WidgetPlacement placement,
                   const std::string& path);
    void readTogglePage(const nlohmann::json& entry, ItemContainer* container, WidgetPlacement placement,
                        const std::string& path);
    void readTitleWidgets(const nlohmann::json& object, ItemTitleBar* titleRow, Widget* host, const std::string& path);
    void buildNotices(const ScreenReaderOptions& options);
    WidgetPlacement basePlacement(ItemContainer* container) const;

    ItemHost* model_;
    Screen* screen_;
    std::function<void(PageHost* host)> createPopups_;
    std::function<bool()> stopRequested_;
    int depth_ = 0;
};
