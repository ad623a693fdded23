#pragma once
// All engine math types.

#include "host/engine/color.h"
#include "host/engine/mathf.h"
#include "host/engine/matrix4x4.h"
#include "host/engine/quaternion.h"
#include "host/engine/rect.h"
#include "host/engine/vector2.h"
#include "host/engine/vector3.h"
#include "host/engine/vector4.h"
