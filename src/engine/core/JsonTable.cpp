/*
 * Reads typed, range-checked values out of a parsed JSON table and words the complaint when one
 * does not fit. A caller loads the text with readTextFile, turns it into a document with parse,
 * then passes objects of that document to the field readers. Required readers go through member,
 * which reports an absent key, while the opt readers look the key up themselves and accept its
 * absence. Failures end in a message in the caller's error string, which a later failure
 * overwrites and a success does not clear, so the return value is what tells them apart.
 */
#include "engine/core/JsonTable.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace lr {

namespace {

// Stream output keeps six significant digits and drops trailing zeros, so a bound of 0.1f,
// slightly off once widened to double, still prints as 0.1.
std::string shortNumber(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// json::parse throws before the assignment, so doc keeps its old content on failure.
bool JsonTable::parse(const std::string& text, json& doc) {
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error_ = file_ + ": not valid JSON at byte " + std::to_string(e.byte);
        return false;
    } catch (const json::exception& e) {
        // Must follow the parse_error handler, since that type derives from this one. It takes
        // errors that are not about syntax, such as a number too large for a double, like 1e999.
        error_ = file_ + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    return true;
}

bool JsonTable::fail(const std::string& field, const std::string& what) {
    error_ = file_ + ": " + field + ": " + what;
    return false;
}

std::string JsonTable::field(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

// The pointer leads into obj and is good only while that document lives unchanged. On a value that
// is not an object, find returns end(), so the complaint is also "missing".
const JsonTable::json* JsonTable::member(const json& obj, const std::string& path, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        fail(field(path, key), "missing");
        return nullptr;
    }
    return &*it;
}

bool JsonTable::checkNumber(const json& v, const std::string& name, float lo, float hi, float& out) {
    if (!v.is_number()) return fail(name, "expected a number, found " + v.dump());
    // Compared as the float it is kept as, so a bound written out in the table ("1.9" against
    // 1.9f, which lies a hair below it in double) is inside the range.
    const float f = static_cast<float>(v.get<double>());
    // Both bounds are inclusive. The finite test is separate because NaN compares false against
    // either bound.
    if (!std::isfinite(f) || f < lo || f > hi)
        return fail(name, "expected a number from " + shortNumber(lo) + " to " + shortNumber(hi) +
                              ", found " + v.dump());
    out = f;
    return true;
}

bool JsonTable::number(const json& obj, const std::string& path, const char* key, float lo, float hi,
                       float& out) {
    const json* v = member(obj, path, key);
    return v && checkNumber(*v, field(path, key), lo, hi, out);
}

bool JsonTable::integer(const json& obj, const std::string& path, const char* key, int lo, int hi, int& out) {
    const json* v = member(obj, path, key);
    if (!v) return false;
    // Goes by how the number is written: 3 passes, but 3.0 is stored as floating point and is
    // refused.
    if (!v->is_number_integer()) return fail(field(path, key), "expected a whole number, found " + v->dump());
    // Unsigned values past the signed range must not wrap into it.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(hi))
        return fail(field(path, key), "expected a whole number from " + std::to_string(lo) + " to " +
                                          std::to_string(hi) + ", found " + v->dump());
    // Without the unsigned test above, 18446744073709551615 would become -1 here and pass a range
    // of -5 to 10.
    const long long n = v->get<long long>();
    if (n < lo || n > hi)
        return fail(field(path, key), "expected a whole number from " + std::to_string(lo) + " to " +
                                          std::to_string(hi) + ", found " + v->dump());
    out = static_cast<int>(n);
    return true;
}

bool JsonTable::flag(const json& obj, const std::string& path, const char* key, bool& out) {
    const json* v = member(obj, path, key);
    if (!v) return false;
    if (!v->is_boolean()) return fail(field(path, key), "expected true or false, found " + v->dump());
    out = v->get<bool>();
    return true;
}

bool JsonTable::text(const json& obj, const std::string& path, const char* key, std::string& out) {
    const json* v = member(obj, path, key);
    if (!v) return false;
    // The type test must come first, because get_ref throws when the value is not a string.
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        return fail(field(path, key), "expected a non-empty string, found " + v->dump());
    out = v->get<std::string>();
    return true;
}

// Use out only after a true result: it is set before the type is tested. It points into the
// document and copies nothing.
bool JsonTable::object(const json& obj, const std::string& path, const char* key, const json*& out) {
    out = member(obj, path, key);
    if (!out) return false;
    if (!out->is_object()) return fail(field(path, key), "expected an object, found " + out->dump());
    return true;
}

bool JsonTable::list(const json& obj, const std::string& path, const char* key, const json*& out) {
    out = member(obj, path, key);
    if (!out) return false;
    if (!out->is_array()) return fail(field(path, key), "expected a list, found " + out->dump());
    return true;
}

// Needs exactly '#' and six hex digits of either case; short forms such as "#fff" fail on size.
bool JsonTable::colour(const json& value, const std::string& name, uint32_t& rgb) {
    const std::string* s = value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
    bool ok = s && s->size() == 7 && (*s)[0] == '#';
    uint32_t c = 0;
    for (size_t i = 1; ok && i < 7; ++i) {
        const int d = hexDigit((*s)[i]);
        ok = d >= 0;
        // Each digit shifts the earlier ones up by four bits: "#e5..." gives 14, then 14 * 16 + 5
        // = 229, or 0xe5. A bad digit adds a wrapped -1, but ok is then false, so the loop stops
        // and c is dropped.
        c = c * 16 + static_cast<uint32_t>(d);
    }
    if (!ok) return fail(name, "expected a colour like \"#e53935\", found " + value.dump());
    rgb = c;
    return true;
}

bool JsonTable::colour(const json& obj, const std::string& path, const char* key, uint32_t& rgb) {
    const json* v = member(obj, path, key);
    return v && colour(*v, field(path, key), rgb);
}

// An absent key counts as success and leaves the caller's default in out. A key that is present is
// held to the full check, so an explicit null fails.
bool JsonTable::optNumber(const json& obj, const std::string& path, const char* key, float lo, float hi,
                          float& out) {
    auto it = obj.find(key);
    return it == obj.end() || checkNumber(*it, field(path, key), lo, hi, out);
}

bool JsonTable::optText(const json& obj, const std::string& path, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return fail(field(path, key), "expected a string, found " + it->dump());
    out = it->get<std::string>();
    return true;
}

// Cleared first, so out is also null when the value has the wrong type.
bool JsonTable::optObject(const json& obj, const std::string& path, const char* key, const json*& out) {
    out = nullptr;
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_object()) return fail(field(path, key), "expected an object, found " + it->dump());
    out = &*it;
    return true;
}

bool JsonTable::optTexts(const json& obj, const std::string& path, const char* key,
                         std::vector<std::string>& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    const std::string name = field(path, key);
    if (!it->is_array()) return fail(name, "expected a list of strings, found " + it->dump());
    // Collected aside so that a bad element halfway leaves out whole. On success the list replaces
    // what out held rather than adding to it.
    std::vector<std::string> texts;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& v = (*it)[i];
        if (!v.is_string())
            return fail(name + "[" + std::to_string(i) + "]", "expected a string, found " + v.dump());
        texts.push_back(v.get<std::string>());
    }
    out = std::move(texts);
    return true;
}

// Binary mode keeps the bytes as they are on disk, so the byte position parse reports matches the
// file. An empty file is read successfully as an empty string and is refused only later, by parse.
bool readTextFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    out = s.str();
    return true;
}

// Without a slash the path is returned whole; one ending in a slash gives an empty name.
std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace lr
