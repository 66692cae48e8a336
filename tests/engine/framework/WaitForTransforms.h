#pragma once

#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/Framework.h"

#include <chrono>
#include <thread>

// Waits (at most 30 s) until the framework's transform set-up thread has set up every transform
// length that config meets, as it does for the block set-up's offers; false when it did not.
inline bool waitForTransforms(Framework& framework, const BlockConfiguration& config)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!framework.transformsReady(config)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
