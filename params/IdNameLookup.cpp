#include "params/ParamIdNames.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

const char* IdNameTable(int id)
{
    if (id >= 0 && id < kParamIdNameTableSize && kParamIdNameTable[id] != nullptr)
        return kParamIdNameTable[id];
    if (id == ID_NONE)
        return "ID_NONE";
    return "Unknown ID";
}

int idFromName(const char* name)
{
    // Built once on first use; read-only afterwards, so any thread may look up.
    static const std::unordered_map<std::string_view, int> byName = [] {
        std::unordered_map<std::string_view, int> map;
        map.reserve(kParamIdNameTableSize);
        for (int id = 0; id < kParamIdNameTableSize; ++id)
            if (kParamIdNameTable[id] != nullptr)
                map.emplace(kParamIdNameTable[id], id);
        return map;
    }();
    if (name == nullptr)
        return ID_NONE;
    auto it = byName.find(name);
    return it == byName.end() ? ID_NONE : it->second;
}
