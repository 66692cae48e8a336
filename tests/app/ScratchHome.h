#pragma once

#include "tests/settings/ScratchFolder.h"

#include <cstdlib>
#include <string>

// The instance's user folders inside a scratch folder: HOME points there while the test runs.
class ScratchHome {
public:
    ScratchHome()
    {
        save("HOME", home_);
        save("XDG_CONFIG_HOME", config_);
        ::setenv("HOME", dir.path().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ~ScratchHome()
    {
        restore("HOME", home_);
        restore("XDG_CONFIG_HOME", config_);
    }
    ScratchFolder dir;

private:
    struct Saved {
        bool set = false;
        std::string value;
    };
    static void save(const char* name, Saved& out)
    {
        const char* v = std::getenv(name);
        out.set = v != nullptr;
        out.value = v != nullptr ? v : "";
    }
    static void restore(const char* name, const Saved& saved)
    {
        if (saved.set)
            ::setenv(name, saved.value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    Saved home_;
    Saved config_;
};
