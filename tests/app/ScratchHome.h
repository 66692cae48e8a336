#pragma once

#include "tests/settings/ScratchFolder.h"
#include "tests/support/EnvironmentOverride.h"

// The instance's user folders inside a scratch folder: HOME points there while the test runs.
class ScratchHome {
public:
    ScratchFolder dir;

private:
    EnvironmentOverride home_{"HOME", dir.path()};
    EnvironmentOverride config_{"XDG_CONFIG_HOME", nullptr};
};
