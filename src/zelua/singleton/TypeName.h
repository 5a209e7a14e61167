#pragma once
// The simple (namespace-free) name of a C++ type, for objects named after their manager class.
#include <string>
#include <typeinfo>

namespace zelua {

std::string SimpleTypeName(const std::type_info& type);

template <class T>
const std::string& SimpleTypeName() {
    static const std::string name = SimpleTypeName(typeid(T));
    return name;
}

}  // namespace zelua
