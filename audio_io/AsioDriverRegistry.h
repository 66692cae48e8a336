#pragma once

#include "audio_io/AsioDriver.h"

#include <memory>
#include <string>

// The installed ASIO drivers, in the order the system lists them: their names and a way to create
// one. This is what the host's driver list scans; the Linux registry is empty.
class AsioDriverRegistry {
public:
    virtual ~AsioDriverRegistry() = default;
    // Number of installed drivers.
    virtual int count() const = 0;
    // The name of driver i (its description, else its registration name).
    virtual std::string name(int index) const = 0;
    // Creates driver i; null when it cannot be created.
    virtual std::unique_ptr<AsioDriver> create(int index) = 0;
};

// The registry of a system without ASIO: no driver.
class EmptyAsioDriverRegistry : public AsioDriverRegistry {
public:
    int count() const override { return 0; }
    std::string name(int) const override { return {}; }
    std::unique_ptr<AsioDriver> create(int) override { return nullptr; }
};
