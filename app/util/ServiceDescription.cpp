#include "app/util/ServiceDescription.h"

#include "core/ProductInfo.h"

ServiceDescription ServiceDescription::forThisProgram()
{
    ServiceDescription d;
    d.description = kProductName;
    std::string compact;
    for (const char* p = kProductName; *p != '\0'; ++p) {
        if (*p != ' ')
            compact += *p;
    }
    d.shortName = compact.substr(0, 127);
    d.version = kProductVersion;
    d.autoStart = true;
    d.restartOnFailure = true;
    d.addServiceRunArgument = true;
    d.allowGuiCommand = true;
    d.restartDelayMs = 15000;
    return d;
}
