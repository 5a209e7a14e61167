#pragma once
// The engine log: levels, an enabled switch, a message event and sinks.
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/core/Debug.h"
#include "vanto/core/DetailedError.h"
#include "vanto/core/LogCapture.h"
#include "vanto/core/LogSink.h"
#include "vanto/core/LogType.h"
#include "vanto/core/StreamLogSink.h"
