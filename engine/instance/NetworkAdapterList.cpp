#include "engine/instance/NetworkAdapterList.h"

int32_t NetworkAdapterList::count()
{
    if (!listed_) {
        adapters_ = listNetworkAdapters();
        listed_ = true;
    }
    return static_cast<int32_t>(adapters_.size());
}

NetworkAdapterEntry NetworkAdapterList::entry(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(adapters_.size()))
        return NetworkAdapterEntry{"Invalid index", "0.0.0.0", "::0", -1};
    return adapters_[static_cast<std::size_t>(index)];
}
