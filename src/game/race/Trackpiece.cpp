#include "game/race/Trackpiece.h"

// A piece only carries its marker; the loop moves it and the camera finds the marker.
