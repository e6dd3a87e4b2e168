#pragma once
#include "engine/core/Engine.h"

/// A marker some buttons carry from the layouts; it does nothing.
class ButtonClickAnimation : public lr::Behaviour {};
