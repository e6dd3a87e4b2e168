#pragma once
#include <cstdint>
#include <string>

/// A count kept under a stored key of the records: 0 when the key is missing. A value that is
/// not a count (text, a fraction, a negative number) is dropped with a log line naming the
/// key, and reads as missing.
int32_t readStoredCount(const std::string& key);
