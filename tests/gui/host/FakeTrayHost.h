#pragma once

// A desktop's tray for the window tests: a private session bus (dbus-daemon) with a stand-in for
// the StatusNotifierWatcher that takes every icon registered with it. The test process's session
// bus address points at it while it lives, so the window's tray icon finds a tray there. It reads
// the registered icon's menu as a tray would show it.

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

class FakeTrayHost {
public:
    FakeTrayHost()
    {
        char pattern[] = "/tmp/zr-tray-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        const std::string socket = folder_ + "/bus";
        const std::string address = "unix:path=" + socket;
        if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
            return;
        bus_ = ::fork();
        if (bus_ == 0) {
            const std::string arg = "--address=" + address;
            ::execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", arg.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::access(socket.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        hadAddress_ = old != nullptr;
        if (old != nullptr)
            oldAddress_ = old;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

        dbus_threads_init_default();
        DBusError error;
        dbus_error_init(&error);
        // The socket's file is there once the bus has bound it, a moment before it listens: on a
        // loaded machine the first connection can be refused, so it is tried again until then.
        connection_ = dbus_connection_open_private(address.c_str(), &error);
        while (connection_ == nullptr && std::chrono::steady_clock::now() < until) {
            dbus_error_free(&error);
            dbus_error_init(&error);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            connection_ = dbus_connection_open_private(address.c_str(), &error);
        }
        if (connection_ == nullptr || !dbus_bus_register(connection_, &error)
            || dbus_bus_request_name(connection_, "org.kde.StatusNotifierWatcher", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error)
                   != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            dbus_error_free(&error);
            return;
        }
        dbus_error_free(&error);
        ready_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeTrayHost()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
        if (connection_ != nullptr) {
            dbus_connection_close(connection_);
            dbus_connection_unref(connection_);
        }
        if (hadAddress_)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_.c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (bus_ > 0) {
            ::kill(bus_, SIGTERM);
            ::waitpid(bus_, nullptr, 0);
        }
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }
    FakeTrayHost(const FakeTrayHost&) = delete;
    FakeTrayHost& operator=(const FakeTrayHost&) = delete;

    // Whether the bus runs and the stand-in watches on it.
    bool ready() const { return ready_; }
    int registered() const { return registered_.load(); }

    // The labels of the registered icon's menu entries in order, separators left out, as the
    // icon serves them now; empty when no icon registered or it did not answer.
    std::vector<std::string> menuLabels()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        labels_.clear();
        labelsWanted_ = true;
        labelsRead_.wait_for(lock, std::chrono::seconds(10), [this] { return !labelsWanted_; });
        labelsWanted_ = false;
        return labels_;
    }

private:
    void serve()
    {
        while (!stop_.load() && dbus_connection_read_write(connection_, 50)) {
            while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
                if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                    // Every call gets an empty reply; a registration is counted.
                    if (dbus_message_is_method_call(message, "org.kde.StatusNotifierWatcher",
                                                    "RegisterStatusNotifierItem")) {
                        registered_.fetch_add(1);
                        const char* service = nullptr;
                        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID))
                            item_ = service;
                    }
                    if (DBusMessage* reply = dbus_message_new_method_return(message)) {
                        dbus_connection_send(connection_, reply, nullptr);
                        dbus_message_unref(reply);
                    }
                }
                dbus_message_unref(message);
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (labelsWanted_) {
                labels_ = readMenuLabels();
                labelsWanted_ = false;
                labelsRead_.notify_all();
            }
        }
    }

    // GetLayout of the item's menu: (u (ia{sv}av)), the entries as the root's children.
    std::vector<std::string> readMenuLabels()
    {
        std::vector<std::string> labels;
        if (item_.empty())
            return labels;
        DBusMessage* call = dbus_message_new_method_call(item_.c_str(), "/MenuBar", "com.canonical.dbusmenu",
                                                         "GetLayout");
        if (call == nullptr)
            return labels;
        dbus_int32_t parent = 0, depth = -1;
        const char* none[] = {nullptr};
        const char** names = none;
        dbus_message_append_args(call, DBUS_TYPE_INT32, &parent, DBUS_TYPE_INT32, &depth, DBUS_TYPE_ARRAY,
                                 DBUS_TYPE_STRING, &names, 0, DBUS_TYPE_INVALID);
        DBusError error;
        dbus_error_init(&error);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection_, call, 5000, &error);
        dbus_message_unref(call);
        dbus_error_free(&error);
        if (reply == nullptr)
            return labels;
        DBusMessageIter it, root, children, variant, entry, props, prop, value;
        if (dbus_message_iter_init(reply, &it) && dbus_message_iter_next(&it)
            && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRUCT) {
            dbus_message_iter_recurse(&it, &root);
            dbus_message_iter_next(&root); // the root's id
            dbus_message_iter_next(&root); // the root's properties
            dbus_message_iter_recurse(&root, &children);
            for (; dbus_message_iter_get_arg_type(&children) == DBUS_TYPE_VARIANT; dbus_message_iter_next(&children)) {
                dbus_message_iter_recurse(&children, &variant);
                dbus_message_iter_recurse(&variant, &entry);
                dbus_message_iter_next(&entry); // the entry's id
                dbus_message_iter_recurse(&entry, &props);
                for (; dbus_message_iter_get_arg_type(&props) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&props)) {
                    dbus_message_iter_recurse(&props, &prop);
                    const char* key = "";
                    dbus_message_iter_get_basic(&prop, &key);
                    dbus_message_iter_next(&prop);
                    dbus_message_iter_recurse(&prop, &value);
                    if (std::string(key) == "label" && dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_STRING) {
                        const char* label = "";
                        dbus_message_iter_get_basic(&value, &label);
                        labels.emplace_back(label);
                    }
                }
            }
        }
        dbus_message_unref(reply);
        return labels;
    }

    std::string folder_;
    pid_t bus_ = -1;
    bool hadAddress_ = false;
    std::string oldAddress_;
    DBusConnection* connection_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_ {false};
    std::atomic<int> registered_ {0};
    // The registered icon's bus name (the serving thread's only).
    std::string item_;
    std::mutex mutex_;
    std::condition_variable labelsRead_;
    bool labelsWanted_ = false;
    std::vector<std::string> labels_;
    std::thread thread_;
};
