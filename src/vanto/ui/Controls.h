#pragma once
// Interactive UI controls: buttons and sliders (progress bars).
#include "vanto/ui/Button.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/Selectable.h"
#include "vanto/ui/Slider.h"
#include "vanto/ui/UIEvent.h"
