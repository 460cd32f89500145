#pragma once

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIRawImage.h"
#include "engine/UIRect.h"
#include "engine/UIText.h"
