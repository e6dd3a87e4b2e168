/*
 * Keeps booleans as text, so Get reads anything but exactly "true", even "True" or "1", as false.
 */
#include "game/shared/StoredBool.h"

#include "engine/store/Store.h"

bool StoredBool::Get(const std::string& key, bool def) {
    if (!lr::PlayerPrefs::HasKey(key)) return def;
    return lr::PlayerPrefs::GetString(key) == True;
}

void StoredBool::Set(const std::string& key, bool value) {
    lr::PlayerPrefs::SetString(key, Text(value));
}
