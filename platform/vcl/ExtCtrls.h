#pragma once
// The extra controls: panels, shapes, images and radio groups.
#include "platform/vcl/Image.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/Shape.h"
