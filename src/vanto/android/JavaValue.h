#pragma once
// Values and types as the Java side has them.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vanto::android {

// One value on the Java side: null, a string, an int, a boolean or an int array.
using JavaValue = std::variant<std::monostate, std::string, std::int32_t, bool, std::vector<std::int32_t>>;
using JavaArgs = std::vector<JavaValue>;

// The Java type of a method's result; part of the method's signature.
enum class JavaType { Void, Int, String, Bool, IntArray };

const char* JavaTypeName(JavaType type);
// The Java type a value is passed as; null passes as a String (the only nullable argument type we map).
JavaType JavaTypeOf(const JavaValue& value);
// "java.lang.String", "int", "boolean", "int[]", "void".
std::string JavaSignatureText(const std::string& method, std::span<const JavaValue> args, JavaType result);

}  // namespace vanto::android
