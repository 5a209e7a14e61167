#pragma once
// Engine objects: scene objects, components, behaviours, transforms and UI rectangles, with the
// handles that read as null once their object is destroyed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vanto/core/Behaviour.h"
#include "vanto/core/Component.h"
#include "vanto/core/CopyMap.h"
#include "vanto/core/DrawChanges.h"
#include "vanto/core/GameObject.h"
#include "vanto/core/Handle.h"
#include "vanto/core/Math.h"
#include "vanto/core/ObjectBase.h"
#include "vanto/core/ObjectCreator.h"
#include "vanto/core/RectTransform.h"
#include "vanto/core/Routine.h"
#include "vanto/core/Transform.h"
