/*
 * Names Java types and builds a call's signature text from them.
 */
#include "vanto/android/JavaValue.h"

namespace vanto::android {

const char* JavaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return "void";
        case JavaType::Int:
            return "int";
        case JavaType::String:
            return "java.lang.String";
        case JavaType::Bool:
            return "boolean";
        case JavaType::IntArray:
            return "int[]";
    }
    return "?";
}

JavaType JavaTypeOf(const JavaValue& value) {
    // The cases are positions in the JavaValue variant, so reordering its alternatives would break
    // them without a compile error; null is index 0 and takes the default.
    switch (value.index()) {
        case 1:
            return JavaType::String;
        case 2:
            return JavaType::Int;
        case 3:
            return JavaType::Bool;
        case 4:
            return JavaType::IntArray;
        default:
            return JavaType::String;
    }
}

std::string JavaSignatureText(const std::string& method, std::span<const JavaValue> args, JavaType result) {
    std::string s = JavaTypeName(result);
    s += ' ';
    s += method;
    s += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        // An int and a null passed to a void method "f" give "void f(int, java.lang.String)".
        if (i) s += ", ";
        s += JavaTypeName(JavaTypeOf(args[i]));
    }
    s += ')';
    return s;
}

}  // namespace vanto::android
