#pragma once

#include <string>
#include <vector>

// Opens web addresses in the desktop's browser through xdg-open, beside the window: the opener
// starts and the window goes on drawing and answering while it runs (a browser that takes its
// time to start holds nothing up). Each opener is reaped once it has ended, and one that failed
// is told: collect hands over what went wrong since its last call, for the window's message
// line. GUI thread only.
class AddressOpener {
public:
    AddressOpener() = default;
    // Openers still running are left to finish on their own; the ended ones are reaped.
    ~AddressOpener();
    AddressOpener(const AddressOpener&) = delete;
    AddressOpener& operator=(const AddressOpener&) = delete;

    // Starts the opener for the address; false, with the problem, when it could not be started.
    bool open(const std::string& address, std::string& problem);
    // Reaps the openers that have ended; the problem of each that failed, in the order they
    // ended (empty when none did).
    std::vector<std::string> collect();
    // How many openers are still running.
    std::size_t running() const { return running_.size(); }

private:
    struct Running {
        int pid;
        std::string address;
    };
    std::vector<Running> running_;
};
