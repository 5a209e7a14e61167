/*
 * Keeps one process-wide map from type name to component factory, which the static methods change
 * and search. Template instantiation looks its factories up here, so a type has to be registered
 * before a template using it is instantiated.
 */
#include "vanto/assets/ComponentRegistry.h"

#include <map>

namespace vanto {

namespace {

// Created on first use, so registering from another file's static initialiser works in any order.
std::map<std::string, ComponentFactory, std::less<>>& Registry() {
    static std::map<std::string, ComponentFactory, std::less<>> registry;
    return registry;
}

}  // namespace

void ComponentRegistry::Register(std::string typeName, ComponentFactory factory) {
    Registry()[std::move(typeName)] = std::move(factory);
}

void ComponentRegistry::Unregister(std::string_view typeName) {
    if (auto it = Registry().find(typeName); it != Registry().end()) Registry().erase(it);
}

bool ComponentRegistry::Has(std::string_view typeName) {
    return Find(typeName) != nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Registry()) names.push_back(name);
    return names;
}

// The pointer stays good while other names come and go, until this name is unregistered.
const ComponentFactory* ComponentRegistry::Find(std::string_view typeName) {
    auto it = Registry().find(typeName);
    return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace vanto
