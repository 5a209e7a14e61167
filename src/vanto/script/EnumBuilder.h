/*
 * Appends named enum values, widened to long long, to the caller's ClassInfo; InstallEnum later
 * sets them as integer fields.
 */
#pragma once
#include <string>

#include "vanto/script/Registry.h"

namespace vanto::script {

template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(ClassInfo& info) : info_(info) {}
    EnumBuilder& Value(const std::string& name, E v) {
        info_.enumValues.emplace_back(name, static_cast<long long>(v));
        return *this;
    }

private:
    ClassInfo& info_;
};

}  // namespace vanto::script
