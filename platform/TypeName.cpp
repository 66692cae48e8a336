#include "platform/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string readableTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> decoded(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
    std::string name = status == 0 && decoded ? std::string(decoded.get()) : std::string(type.name());
    const size_t colon = name.rfind("::");
    if (colon != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(colon + 2);
    return name;
}
