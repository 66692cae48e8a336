#pragma once

#include <cstdlib>
#include <string>

// Sets an environment variable (or removes it, with a null value) for the life of the object and
// puts back what was there before.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : name_(name)
    {
        const char* before = std::getenv(name);
        had_ = before != nullptr;
        if (had_)
            before_ = before;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    EnvironmentOverride(const char* name, const std::string& value) : EnvironmentOverride(name, value.c_str()) {}
    ~EnvironmentOverride()
    {
        if (had_)
            ::setenv(name_, before_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string before_;
};
