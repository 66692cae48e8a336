#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The desktop's notification area through a StatusNotifierItem on the session D-Bus (the
// protocol of KDE, GNOME's AppIndicator extension, XFCE, LXQt and others), with its menu as a
// com.canonical.dbusmenu. A thread of its own serves the bus; the callback runs on that thread
// and must only hand the request over (wake the GUI thread).
class TrayService {
public:
    // Request codes of the callback besides the menu entries' ids.
    static constexpr int32_t kActivate = 0x201;
    static constexpr int32_t kContextMenu = 0x204;
    // The watcher came (back), so the item was registered anew.
    static constexpr int32_t kHostRestarted = 1;

    struct MenuEntry {
        int32_t id = 0; // 0 for a separator
        std::string label;
        bool checkable = false;
        bool checked = false;
    };
    using Callback = std::function<void(int32_t request)>;

    TrayService() = default;
    ~TrayService();
    TrayService(const TrayService&) = delete;
    TrayService& operator=(const TrayService&) = delete;

    // Connects to the session bus, exports the item and its menu and registers with the
    // StatusNotifierWatcher. False (with the reason) when there is no session bus or no tray host;
    // nothing is left running then.
    bool start(const std::string& title, Callback callback, std::string& reason);
    void stop();
    bool running() const { return thread_.joinable(); }

    // Active shows the icon, passive asks the host to hide it.
    void setActive(bool active);
    // A width x height picture of 0xAARRGGBB pixels.
    void setIcon(const uint32_t* pixels, int32_t width, int32_t height);
    void setTooltip(const std::string& text);
    void setMenu(std::vector<MenuEntry> entries);

    // For the bus thread's handlers.
    struct State;

private:
    void serve();
    void emitSignal(const char* path, const char* interface, const char* member);

    void* connection_ = nullptr;
    std::string busName_;
    std::thread thread_;
    std::atomic<bool> stop_ {false};
    std::mutex mutex_; // guards what the handlers read
    std::string title_;
    std::string tooltip_;
    std::vector<uint8_t> iconBytes_; // network-order ARGB
    int32_t iconWidth_ = 0;
    int32_t iconHeight_ = 0;
    bool active_ = false;
    std::vector<MenuEntry> menu_;
    uint32_t menuRevision_ = 1;
    Callback callback_;

    friend struct TrayHandlers;
};
