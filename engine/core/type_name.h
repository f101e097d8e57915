#pragma once
// The readable C++ name of a type ("Corvale::ItemScript"), for log lines and generated names.
#include <string>
#include <typeinfo>

namespace engine {

std::string ReadableTypeName(const std::type_info& type);

}  // namespace engine
