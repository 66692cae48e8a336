#pragma once

// The environment a test gives a program it starts: the test's own without the user's folders,
// displays and the program's settings variables, with a home folder of the test's.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// HOME is the given folder and the program's data folder its "etc"; `alsoDropped` names further
// variables (as "NAME=") the program does not get from the test's environment.
inline std::vector<std::string> homeEnvironment(const std::filesystem::path& home,
                                                std::initializer_list<const char*> alsoDropped = {})
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        bool drop = false;
        for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "DISPLAY=", "WAYLAND_DISPLAY=", "ZORVIKRUREZ_"})
            drop = drop || v.rfind(name, 0) == 0;
        for (const char* name : alsoDropped)
            drop = drop || v.rfind(name, 0) == 0;
        if (!drop)
            env.push_back(v);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("ZORVIKRUREZ_APPDATA_DIR=" + (home / "etc").string());
    return env;
}

} // namespace testsupport
