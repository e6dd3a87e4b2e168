#include "game/menu/ButtonClickAnimation.h"
