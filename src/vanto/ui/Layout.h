#pragma once
// Automatic layout of UI rectangles: the components and the layout pass (see LayoutSystem.h).
#include "vanto/ui/GridLayout.h"
#include "vanto/ui/HorizontalLayout.h"
#include "vanto/ui/LayoutController.h"
#include "vanto/ui/LayoutGroup.h"
#include "vanto/ui/LayoutSize.h"
#include "vanto/ui/LayoutSystem.h"
#include "vanto/ui/SizeFitter.h"
#include "vanto/ui/StackLayout.h"
#include "vanto/ui/VerticalLayout.h"
