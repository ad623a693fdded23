#pragma once
// All engine math types.

#include "host/engine/math/color.h"
#include "host/engine/math/mathf.h"
#include "host/engine/math/matrix4x4.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"
#include "host/engine/math/vector4.h"
