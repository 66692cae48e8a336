#include "engine/instance/InstanceProcessorBase.h"

#include "core/UserPaths.h"

#include <cstring>

InstanceProcessorBase::InstanceProcessorBase(Model* ownerModel)
    : owner(ownerModel)
{
    // The user paths object after the per-view tables, the switches and the accounts, which the
    // members' construction has built by now; the web interface's settings after it.
    userPaths = std::make_unique<UserPaths>();
    std::strncpy(webServerWhitelist, "127.0.0.1/32", sizeof webServerWhitelist - 1);
}

InstanceProcessorBase::~InstanceProcessorBase()
{
    // The members then go in the reverse of their order: accounts, switches, passwords, names.
    userPaths.reset();
}
