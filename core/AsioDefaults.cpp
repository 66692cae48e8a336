#include "core/AsioDefaults.h"

AsioDefaults& AsioDefaults::process()
{
    static AsioDefaults defaults;
    return defaults;
}
