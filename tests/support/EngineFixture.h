#pragma once
// The engine and runtime fixtures, and the temporary folders, files and text counts their tests use.
#include "support/AppDirsTest.h"
#include "support/EngineTest.h"
#include "support/Files.h"
#include "support/RuntimeTest.h"
#include "support/TempDir.h"
#include "support/Text.h"
