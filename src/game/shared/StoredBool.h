#pragma once
#include <string>

/// Stored booleans: the store keeps them as the strings "true" and "false".
class StoredBool {
  public:
    static constexpr const char* True = "true";
    static constexpr const char* False = "false";

    /// `def` when the key is missing; otherwise true exactly when the stored text is "true".
    static bool Get(const std::string& key, bool def);
    static void Set(const std::string& key, bool value);
    static const char* Text(bool value) { return value ? True : False; }
};
