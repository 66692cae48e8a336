#include "engine/instance/IoHubDefaults.h"

namespace IoHubDefaults {

const ConnectionDefaults kConnections[6] = {
    {"FM output", false, 0.707f, 0.707f, 0, 1.0f, -2, 0, true},
    {"Low latency output", false, 0.5f, 0.5f, 0, 0.08f, -2, 0, true},
    {"Input", true, kKeep, kKeep, kKeepFlag, 0.0f, -1, 0, true},
    {"Input 2", false, kKeep, kKeep, kKeepFlag, 0.0f, -1, 0, true},
    {"Normal output", true, 1.0f, 1.0f, 0, 1.0f, -1, 0, true},
    {"Streaming output", false, 1.0f, 1.0f, 0, 1.0f, -400000, 4, false},
};

} // namespace IoHubDefaults
