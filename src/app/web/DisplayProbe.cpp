#include "app/DisplayProbe.h"

namespace lr {

bool displayAvailable(std::string&) {
    return true;  // a page always has its canvas
}

}  // namespace lr
