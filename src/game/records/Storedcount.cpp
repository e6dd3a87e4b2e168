#include "game/records/Storedcount.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"

int32_t readStoredCount(const std::string& key) {
    if (!lr::PlayerPrefs::HasKey(key)) return 0;
    // A stored int reads the same whatever default it is given; any other value does not.
    const int v = lr::PlayerPrefs::GetInt(key, -1);
    if (v >= 0 && lr::PlayerPrefs::GetInt(key, -2) == v) return v;
    lr::Log::warning("records: " + key + " does not hold a count (found '" + lr::PlayerPrefs::GetString(key) +
                     "'); dropped");
    lr::PlayerPrefs::DeleteKey(key);
    return 0;
}
