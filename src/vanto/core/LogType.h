#pragma once
namespace vanto {

// Numbering follows the usual engine convention so scripts can compare log types as integers.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

}  // namespace vanto
