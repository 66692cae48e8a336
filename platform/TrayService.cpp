#include "platform/TrayService.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

DBusConnection* conn(void* p)
{
    return static_cast<DBusConnection*>(p);
}

void appendString(DBusMessageIter* it, const std::string& s)
{
    const char* c = s.c_str();
    dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &c);
}

void appendVariantString(DBusMessageIter* it, const std::string& s)
{
    DBusMessageIter v;
    dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "s", &v);
    appendString(&v, s);
    dbus_message_iter_close_container(it, &v);
}

void appendVariantBool(DBusMessageIter* it, bool b)
{
    DBusMessageIter v;
    dbus_bool_t value = b ? TRUE : FALSE;
    dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "b", &v);
    dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &value);
    dbus_message_iter_close_container(it, &v);
}

void appendVariantInt(DBusMessageIter* it, int32_t i)
{
    DBusMessageIter v;
    dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "i", &v);
    dbus_message_iter_append_basic(&v, DBUS_TYPE_INT32, &i);
    dbus_message_iter_close_container(it, &v);
}

void appendVariantUint(DBusMessageIter* it, uint32_t u)
{
    DBusMessageIter v;
    dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "u", &v);
    dbus_message_iter_append_basic(&v, DBUS_TYPE_UINT32, &u);
    dbus_message_iter_close_container(it, &v);
}

void appendVariantPath(DBusMessageIter* it, const char* path)
{
    DBusMessageIter v;
    dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "o", &v);
    dbus_message_iter_append_basic(&v, DBUS_TYPE_OBJECT_PATH, &path);
    dbus_message_iter_close_container(it, &v);
}

// a(iiay): one picture.
void appendPixmaps(DBusMessageIter* it, int32_t w, int32_t h, const std::vector<uint8_t>& bytes)
{
    DBusMessageIter array, entry, data;
    dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "(iiay)", &array);
    if (w > 0 && h > 0 && !bytes.empty()) {
        dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_INT32, &w);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_INT32, &h);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_ARRAY, "y", &data);
        const uint8_t* p = bytes.data();
        dbus_message_iter_append_fixed_array(&data, DBUS_TYPE_BYTE, &p, static_cast<int>(bytes.size()));
        dbus_message_iter_close_container(&entry, &data);
        dbus_message_iter_close_container(&array, &entry);
    }
    dbus_message_iter_close_container(it, &array);
}

void appendDictEntryStart(DBusMessageIter* dict, DBusMessageIter* entry, const char* key)
{
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, entry);
    dbus_message_iter_append_basic(entry, DBUS_TYPE_STRING, &key);
}

} // namespace

// The handlers of the bus thread; they read the service's state under its mutex.
struct TrayHandlers {
    static void itemProperty(TrayService& s, DBusMessageIter* it, const std::string& name)
    {
        if (name == "Category")
            appendVariantString(it, "ApplicationStatus");
        else if (name == "Id")
            appendVariantString(it, "zorvikrurez");
        else if (name == "Title")
            appendVariantString(it, s.title_);
        else if (name == "Status")
            appendVariantString(it, s.active_ ? "Active" : "Passive");
        else if (name == "WindowId")
            appendVariantInt(it, 0);
        else if (name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName"
                 || name == "IconThemePath" || name == "AttentionMovieName")
            appendVariantString(it, "");
        else if (name == "IconPixmap") {
            DBusMessageIter v;
            dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "a(iiay)", &v);
            appendPixmaps(&v, s.iconWidth_, s.iconHeight_, s.iconBytes_);
            dbus_message_iter_close_container(it, &v);
        } else if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") {
            DBusMessageIter v;
            dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "a(iiay)", &v);
            appendPixmaps(&v, 0, 0, {});
            dbus_message_iter_close_container(it, &v);
        } else if (name == "ToolTip") {
            DBusMessageIter v, st;
            dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "(sa(iiay)ss)", &v);
            dbus_message_iter_open_container(&v, DBUS_TYPE_STRUCT, nullptr, &st);
            appendString(&st, "");
            appendPixmaps(&st, 0, 0, {});
            appendString(&st, s.tooltip_);
            appendString(&st, "");
            dbus_message_iter_close_container(&v, &st);
            dbus_message_iter_close_container(it, &v);
        } else if (name == "ItemIsMenu")
            appendVariantBool(it, false);
        else if (name == "Menu")
            appendVariantPath(it, kMenuPath);
        else
            appendVariantString(it, "");
    }

    static const char* const* itemPropertyNames()
    {
        static const char* const names[] = {"Category", "Id", "Title", "Status", "WindowId", "IconName", "IconPixmap",
                                            "OverlayIconName", "AttentionIconName", "ToolTip", "ItemIsMenu", "Menu",
                                            nullptr};
        return names;
    }

    static void menuProperties(TrayService& s, DBusMessageIter* it, int32_t id)
    {
        DBusMessageIter dict, entry;
        dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "{sv}", &dict);
        if (id == 0) {
            appendDictEntryStart(&dict, &entry, "children-display");
            appendVariantString(&entry, "submenu");
            dbus_message_iter_close_container(&dict, &entry);
        } else {
            for (const TrayService::MenuEntry& e : s.menu_) {
                if (e.id != id)
                    continue;
                if (e.label.empty()) {
                    appendDictEntryStart(&dict, &entry, "type");
                    appendVariantString(&entry, "separator");
                    dbus_message_iter_close_container(&dict, &entry);
                    break;
                }
                appendDictEntryStart(&dict, &entry, "label");
                appendVariantString(&entry, e.label);
                dbus_message_iter_close_container(&dict, &entry);
                if (e.checkable) {
                    appendDictEntryStart(&dict, &entry, "toggle-type");
                    appendVariantString(&entry, "checkmark");
                    dbus_message_iter_close_container(&dict, &entry);
                    appendDictEntryStart(&dict, &entry, "toggle-state");
                    appendVariantInt(&entry, e.checked ? 1 : 0);
                    dbus_message_iter_close_container(&dict, &entry);
                }
                break;
            }
        }
        dbus_message_iter_close_container(it, &dict);
    }

    // (ia{sv}av) of an item and, for the root, its children.
    static void layout(TrayService& s, DBusMessageIter* it, int32_t id, bool withChildren)
    {
        DBusMessageIter st, children;
        dbus_message_iter_open_container(it, DBUS_TYPE_STRUCT, nullptr, &st);
        dbus_message_iter_append_basic(&st, DBUS_TYPE_INT32, &id);
        menuProperties(s, &st, id);
        dbus_message_iter_open_container(&st, DBUS_TYPE_ARRAY, "v", &children);
        if (id == 0 && withChildren) {
            for (const TrayService::MenuEntry& e : s.menu_) {
                DBusMessageIter v;
                dbus_message_iter_open_container(&children, DBUS_TYPE_VARIANT, "(ia{sv}av)", &v);
                layout(s, &v, e.id, false);
                dbus_message_iter_close_container(&children, &v);
            }
        }
        dbus_message_iter_close_container(&st, &children);
        dbus_message_iter_close_container(it, &st);
    }

    static DBusHandlerResult handle(DBusConnection* c, DBusMessage* m, void* data)
    {
        auto& s = *static_cast<TrayService*>(data);
        const char* iface = dbus_message_get_interface(m);
        const char* member = dbus_message_get_member(m);
        const char* path = dbus_message_get_path(m);
        if (iface == nullptr || member == nullptr || path == nullptr
            || dbus_message_get_type(m) != DBUS_MESSAGE_TYPE_METHOD_CALL)
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        const bool isItem = std::strcmp(path, kItemPath) == 0;
        DBusMessage* reply = dbus_message_new_method_return(m);
        if (reply == nullptr)
            return DBUS_HANDLER_RESULT_NEED_MEMORY;
        DBusMessageIter out;
        dbus_message_iter_init_append(reply, &out);
        int32_t request = 0;
        {
            std::lock_guard<std::mutex> lock(s.mutex_);
            if (std::strcmp(iface, "org.freedesktop.DBus.Properties") == 0) {
                const char* askedIface = "";
                const char* name = "";
                if (std::strcmp(member, "Get") == 0
                    && dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &askedIface, DBUS_TYPE_STRING, &name,
                                             DBUS_TYPE_INVALID)) {
                    if (isItem) {
                        itemProperty(s, &out, name);
                    } else if (std::strcmp(name, "Version") == 0) {
                        appendVariantUint(&out, 3);
                    } else {
                        appendVariantString(&out, std::strcmp(name, "TextDirection") == 0 ? "ltr" : "normal");
                    }
                } else if (std::strcmp(member, "GetAll") == 0) {
                    DBusMessageIter dict, entry;
                    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
                    if (isItem) {
                        for (const char* const* n = itemPropertyNames(); *n != nullptr; ++n) {
                            appendDictEntryStart(&dict, &entry, *n);
                            itemProperty(s, &entry, *n);
                            dbus_message_iter_close_container(&dict, &entry);
                        }
                    } else {
                        appendDictEntryStart(&dict, &entry, "Version");
                        appendVariantUint(&entry, 3);
                        dbus_message_iter_close_container(&dict, &entry);
                        appendDictEntryStart(&dict, &entry, "TextDirection");
                        appendVariantString(&entry, "ltr");
                        dbus_message_iter_close_container(&dict, &entry);
                        appendDictEntryStart(&dict, &entry, "Status");
                        appendVariantString(&entry, "normal");
                        dbus_message_iter_close_container(&dict, &entry);
                    }
                    dbus_message_iter_close_container(&out, &dict);
                }
            } else if (std::strcmp(iface, kItemInterface) == 0) {
                if (std::strcmp(member, "Activate") == 0 || std::strcmp(member, "SecondaryActivate") == 0)
                    request = TrayService::kActivate;
                else if (std::strcmp(member, "ContextMenu") == 0)
                    request = TrayService::kContextMenu;
            } else if (std::strcmp(iface, kMenuInterface) == 0) {
                if (std::strcmp(member, "GetLayout") == 0) {
                    dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &s.menuRevision_);
                    layout(s, &out, 0, true);
                } else if (std::strcmp(member, "Event") == 0) {
                    dbus_int32_t id = 0;
                    const char* eventId = "";
                    DBusMessageIter args;
                    if (dbus_message_iter_init(m, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_INT32) {
                        dbus_message_iter_get_basic(&args, &id);
                        dbus_message_iter_next(&args);
                        if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING)
                            dbus_message_iter_get_basic(&args, &eventId);
                    }
                    if (std::strcmp(eventId, "clicked") == 0 && id > 0)
                        request = id;
                } else if (std::strcmp(member, "AboutToShow") == 0) {
                    dbus_bool_t no = FALSE;
                    dbus_message_iter_append_basic(&out, DBUS_TYPE_BOOLEAN, &no);
                } else if (std::strcmp(member, "GetGroupProperties") == 0) {
                    DBusMessageIter array, st;
                    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "(ia{sv})", &array);
                    for (const TrayService::MenuEntry& e : s.menu_) {
                        dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &st);
                        int32_t id = e.id;
                        dbus_message_iter_append_basic(&st, DBUS_TYPE_INT32, &id);
                        menuProperties(s, &st, id);
                        dbus_message_iter_close_container(&array, &st);
                    }
                    dbus_message_iter_close_container(&out, &array);
                } else if (std::strcmp(member, "AboutToShowGroup") == 0) {
                    DBusMessageIter a;
                    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "i", &a);
                    dbus_message_iter_close_container(&out, &a);
                    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "i", &a);
                    dbus_message_iter_close_container(&out, &a);
                } else if (std::strcmp(member, "EventGroup") == 0) {
                    DBusMessageIter a;
                    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "i", &a);
                    dbus_message_iter_close_container(&out, &a);
                }
            } else {
                dbus_message_unref(reply);
                return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
            }
        }
        dbus_connection_send(c, reply, nullptr);
        dbus_message_unref(reply);
        if (request != 0 && s.callback_)
            s.callback_(request);
        return DBUS_HANDLER_RESULT_HANDLED;
    }

    static DBusHandlerResult filter(DBusConnection* c, DBusMessage* m, void* data)
    {
        auto& s = *static_cast<TrayService*>(data);
        if (!dbus_message_is_signal(m, "org.freedesktop.DBus", "NameOwnerChanged"))
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        const char* name = "";
        const char* oldOwner = "";
        const char* newOwner = "";
        if (!dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                                   DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID))
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        if (std::strcmp(name, kWatcher) == 0 && newOwner[0] != '\0') {
            // A new tray host: register again, as after a restarted taskbar.
            registerWithWatcher(c, s.busName_, nullptr);
            if (s.callback_)
                s.callback_(TrayService::kHostRestarted);
        }
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }

    static bool registerWithWatcher(DBusConnection* c, const std::string& busName, std::string* reason)
    {
        DBusMessage* call = dbus_message_new_method_call(kWatcher, "/StatusNotifierWatcher", kWatcher,
                                                         "RegisterStatusNotifierItem");
        if (call == nullptr)
            return false;
        const char* name = busName.c_str();
        dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
        DBusError error;
        dbus_error_init(&error);
        DBusMessage* reply = reason != nullptr ? dbus_connection_send_with_reply_and_block(c, call, 2000, &error)
                                               : nullptr;
        if (reason == nullptr)
            dbus_connection_send(c, call, nullptr);
        dbus_message_unref(call);
        bool ok = reason == nullptr || reply != nullptr;
        if (!ok && reason != nullptr)
            *reason = error.message != nullptr ? error.message : "no reply from the tray host";
        if (reply != nullptr)
            dbus_message_unref(reply);
        dbus_error_free(&error);
        return ok;
    }
};

TrayService::~TrayService()
{
    stop();
}

bool TrayService::start(const std::string& title, Callback callback, std::string& reason)
{
    stop();
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (c == nullptr) {
        reason = error.message != nullptr ? error.message : "no session bus";
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    auto fail = [&](const std::string& why) {
        reason = why;
        dbus_error_free(&error);
        dbus_connection_close(c);
        dbus_connection_unref(c);
        return false;
    };
    if (!dbus_bus_name_has_owner(c, kWatcher, &error))
        return fail("no StatusNotifierItem host (tray) on the session bus");

    {
        std::lock_guard<std::mutex> lock(mutex_);
        title_ = title;
        callback_ = std::move(callback);
    }
    busName_ = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1";
    if (dbus_bus_request_name(c, busName_.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error)
        != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
        return fail("could not own the bus name " + busName_);
    static const DBusObjectPathVTable vtable = {nullptr, &TrayHandlers::handle, nullptr, nullptr, nullptr, nullptr};
    if (!dbus_connection_register_object_path(c, kItemPath, &vtable, this)
        || !dbus_connection_register_object_path(c, kMenuPath, &vtable, this))
        return fail("could not export the tray item");
    dbus_bus_add_match(c, "type='signal',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                          "arg0='org.kde.StatusNotifierWatcher'", nullptr);
    dbus_connection_add_filter(c, &TrayHandlers::filter, this, nullptr);
    if (!TrayHandlers::registerWithWatcher(c, busName_, &reason)) {
        reason = "the tray host refused the icon: " + reason;
        return fail(reason);
    }
    connection_ = c;
    stop_.store(false);
    thread_ = std::thread([this] { serve(); });
    return true;
}

void TrayService::stop()
{
    if (thread_.joinable()) {
        stop_.store(true);
        thread_.join();
    }
    if (connection_ != nullptr) {
        dbus_connection_close(conn(connection_));
        dbus_connection_unref(conn(connection_));
        connection_ = nullptr;
    }
}

void TrayService::serve()
{
    while (!stop_.load()) {
        if (!dbus_connection_read_write_dispatch(conn(connection_), 100))
            break; // disconnected
    }
}

void TrayService::emitSignal(const char* path, const char* interface, const char* member)
{
    if (connection_ == nullptr)
        return;
    DBusMessage* signal = dbus_message_new_signal(path, interface, member);
    if (signal == nullptr)
        return;
    if (std::strcmp(member, "NewStatus") == 0) {
        const char* status = active_ ? "Active" : "Passive";
        dbus_message_append_args(signal, DBUS_TYPE_STRING, &status, DBUS_TYPE_INVALID);
    } else if (std::strcmp(member, "LayoutUpdated") == 0) {
        int32_t parent = 0;
        dbus_message_append_args(signal, DBUS_TYPE_UINT32, &menuRevision_, DBUS_TYPE_INT32, &parent,
                                 DBUS_TYPE_INVALID);
    }
    // Queued only: the serving thread writes it out within its 100 ms turn. A flush here would wait
    // without end for the connection's I/O, which that thread takes again at once after every turn,
    // and so could hold the window's thread for good.
    dbus_connection_send(conn(connection_), signal, nullptr);
    dbus_message_unref(signal);
}

void TrayService::setActive(bool active)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (active_ == active)
            return;
        active_ = active;
    }
    emitSignal(kItemPath, kItemInterface, "NewStatus");
}

void TrayService::setIcon(const uint32_t* pixels, int32_t width, int32_t height)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        iconWidth_ = width;
        iconHeight_ = height;
        iconBytes_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
            const uint32_t p = pixels[i];
            iconBytes_[4 * i] = static_cast<uint8_t>(p >> 24);
            iconBytes_[4 * i + 1] = static_cast<uint8_t>(p >> 16);
            iconBytes_[4 * i + 2] = static_cast<uint8_t>(p >> 8);
            iconBytes_[4 * i + 3] = static_cast<uint8_t>(p);
        }
    }
    emitSignal(kItemPath, kItemInterface, "NewIcon");
}

void TrayService::setTooltip(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (tooltip_ == text)
            return;
        tooltip_ = text;
    }
    emitSignal(kItemPath, kItemInterface, "NewToolTip");
}

void TrayService::setMenu(std::vector<MenuEntry> entries)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        menu_ = std::move(entries);
        ++menuRevision_;
    }
    emitSignal(kMenuPath, kMenuInterface, "LayoutUpdated");
}
