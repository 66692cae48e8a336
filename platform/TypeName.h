#pragma once

#include <string>
#include <typeinfo>

// The readable name of a type ("SliderControl" rather than the compiler's encoded form),
// without namespaces; the encoded name when it cannot be decoded.
std::string readableTypeName(const std::type_info& type);
