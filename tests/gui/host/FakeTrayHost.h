#pragma once

// A desktop's tray for the window tests: a private session bus (dbus-daemon) with a stand-in for
// the StatusNotifierWatcher that takes every icon registered with it. The test process's session
// bus address points at it while it lives, so the window's tray icon finds a tray there.

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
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
        connection_ = dbus_connection_open_private(address.c_str(), &error);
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

private:
    void serve()
    {
        while (!stop_.load() && dbus_connection_read_write(connection_, 50)) {
            while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
                if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                    // Every call gets an empty reply; a registration is counted.
                    if (dbus_message_is_method_call(message, "org.kde.StatusNotifierWatcher",
                                                    "RegisterStatusNotifierItem"))
                        registered_.fetch_add(1);
                    if (DBusMessage* reply = dbus_message_new_method_return(message)) {
                        dbus_connection_send(connection_, reply, nullptr);
                        dbus_message_unref(reply);
                    }
                }
                dbus_message_unref(message);
            }
        }
    }

    std::string folder_;
    pid_t bus_ = -1;
    bool hadAddress_ = false;
    std::string oldAddress_;
    DBusConnection* connection_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_ {false};
    std::atomic<int> registered_ {0};
    std::thread thread_;
};
