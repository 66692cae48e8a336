#include "app/AddressOpener.h"

#include "platform/OsProcess.h"

namespace {

constexpr const char* kOpener = "xdg-open";

} // namespace

AddressOpener::~AddressOpener()
{
    collect();
}

bool AddressOpener::open(const std::string& address, std::string& problem)
{
    const int pid = os_startProgram({kOpener, address});
    if (pid < 0) {
        problem = "The web page " + address + " could not be opened: " + kOpener + " could not be started.";
        return false;
    }
    running_.push_back({pid, address});
    return true;
}

std::vector<std::string> AddressOpener::collect()
{
    std::vector<std::string> problems;
    for (auto it = running_.begin(); it != running_.end();) {
        int code = 0;
        if (!os_programEnded(it->pid, code)) {
            ++it;
            continue;
        }
        if (code != 0) {
            const std::string how = code < 0 ? std::string(" was ended before it finished")
                                             : " ended with exit code " + std::to_string(code);
            problems.push_back("The web page " + it->address + " could not be opened: " + kOpener + how + ".");
        }
        it = running_.erase(it);
    }
    return problems;
}
