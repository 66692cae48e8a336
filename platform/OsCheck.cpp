#include "platform/OsCheck.h"

#include <cstdio>
#include <string>

void os_reportCheckFailed(const char* context, int error)
{
    std::string text = "Check failed:\n\tAt: ";
    text += context != nullptr ? context : "";
    text += "\n\tWith error: ";
    text += std::to_string(error);
    text += "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}
