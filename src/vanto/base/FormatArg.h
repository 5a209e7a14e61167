#pragma once
// One argument of a composite format, and the error a format that does not fit raises.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace vanto::text {

template <class T>
concept IntegerArg =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One argument of a composite format. `char` is a one-character text; int8_t and uint8_t are numbers.
struct FormatArg {
    enum class Kind : uint8_t { Null, Bool, Int, UInt, Double, Float, String };

    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : kind_(Kind::Bool), b_(v) {}
    FormatArg(char c) : kind_(Kind::String), s_(1, c) {}
    template <IntegerArg T>
    FormatArg(T v) : width_(static_cast<uint8_t>(sizeof(T))) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Int;
            i_ = static_cast<int64_t>(v);
        } else {
            kind_ = Kind::UInt;
            u_ = static_cast<uint64_t>(v);
        }
    }
    FormatArg(float v);
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(const char* s) {
        if (s) {
            kind_ = Kind::String;
            s_ = s;
        }
    }
    FormatArg(std::string_view s) : kind_(Kind::String), s_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::String), s_(s) {}

    // The default text form: "" for null, "True"/"False", numbers as ToText gives them, strings as is.
    std::string ToString() const;
    // The text form under a format string ("P1", "0.0", "X8", ...); strings, booleans and null ignore it.
    // Throws FormatError for a format letter the value's type does not take.
    std::string ToString(std::string_view format) const;

    Kind kind() const { return kind_; }
    bool AsBool() const { return b_; }
    int64_t AsInt() const { return i_; }
    uint64_t AsUInt() const { return u_; }
    double AsDouble() const { return d_; }              // also the exact value of a float
    const std::string& AsString() const { return s_; }  // for a float: its shortest text form
    int IntegerBytes() const { return width_; }         // size of the original integer type

  private:
    Kind kind_ = Kind::Null;
    uint8_t width_ = 8;
    union {
        bool b_;
        int64_t i_;
        uint64_t u_;
        double d_ = 0;
    };
    std::string s_;
};

}  // namespace vanto::text
