// The game's data tables are files a player can edit: any text must give either a table or
// an error naming the file and the field, never a crash or a hang.
#include <string>

#include "content/Bikes.h"
#include "content/Vehicles.h"
#include "engine/core/Log.h"
#include "services/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        lr::Log::setSink([](lr::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 3) {
        case 0: {
            BikeTable t;
            if (!BikeTable::parse(text, "bikes.json", t, error) && error.empty()) __builtin_trap();
            break;
        }
        case 1: {
            VehicleTable t;
            if (!VehicleTable::parse(text, "vehicles.json", t, error) && error.empty()) __builtin_trap();
            break;
        }
        default: {
            lr::services::ServiceSettings s;
            if (!lr::services::ServiceSettings::parse(text, "settings.json", s, error) && error.empty())
                __builtin_trap();
            break;
        }
    }
    return 0;
}
