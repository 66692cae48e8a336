#include "params/ParamIdNames.h"

const char* IdNameTable(int id)
{
    if (id >= 0 && id < kParamIdNameTableSize && kParamIdNameTable[id] != nullptr)
        return kParamIdNameTable[id];
    if (id == ID_NONE)
        return "ID_NONE";
    return "Unknown ID";
}
