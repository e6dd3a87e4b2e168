#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataFiles.h"
#include "engine/core/Log.h"

namespace lr {

/// Reads the fields of one JSON data table and, on the first bad one, writes
/// "<file>: <field>: <what is wrong>" to `error` and returns false, so a broken table names the
/// file and the field. Fields are addressed by the path of their parent ("bikes[3].looks", or ""
/// at the top) and their key. The required readers fail on a missing key; the `opt` readers leave
/// `out` alone when the key is absent. Nothing is written to `out` on failure.
class JsonTable {
  public:
    using json = nlohmann::json;

    JsonTable(std::string file, std::string& error) : file_(std::move(file)), error_(error) {}

    /// Parses the whole table; false with "<file>: not valid JSON at byte N" on a syntax error.
    bool parse(const std::string& text, json& doc);

    /// Always false, for `return table.fail(...)`.
    bool fail(const std::string& field, const std::string& what);

    /// "path.key", or just "key" at the top.
    static std::string field(const std::string& path, const char* key);

    /// The member, or nullptr after failing with "missing".
    const json* member(const json& obj, const std::string& path, const char* key);

    bool number(const json& obj, const std::string& path, const char* key, float lo, float hi, float& out);
    bool integer(const json& obj, const std::string& path, const char* key, int lo, int hi, int& out);
    bool flag(const json& obj, const std::string& path, const char* key, bool& out);
    /// A string that is not empty.
    bool text(const json& obj, const std::string& path, const char* key, std::string& out);
    bool object(const json& obj, const std::string& path, const char* key, const json*& out);
    bool list(const json& obj, const std::string& path, const char* key, const json*& out);
    /// "#rrggbb" as 0xrrggbb, from the value itself (`field` names it in the complaint).
    bool colour(const json& value, const std::string& field, uint32_t& rgb);
    bool colour(const json& obj, const std::string& path, const char* key, uint32_t& rgb);

    bool optNumber(const json& obj, const std::string& path, const char* key, float lo, float hi, float& out);
    /// Any string, the empty one included.
    bool optText(const json& obj, const std::string& path, const char* key, std::string& out);
    /// `out` is nullptr when the key is absent.
    bool optObject(const json& obj, const std::string& path, const char* key, const json*& out);
    bool optTexts(const json& obj, const std::string& path, const char* key, std::vector<std::string>& out);

  private:
    bool checkNumber(const json& v, const std::string& field, float lo, float hi, float& out);

    std::string file_;
    std::string& error_;
};

/// The whole file as text; false with "<path>: cannot be read" in `error`.
bool readTextFile(const std::string& path, std::string& out, std::string& error);

/// The last part of a path, for naming a table in its complaints ("data/bikes.json" -> "bikes.json").
std::string fileNameOf(const std::string& path);

/// Reads a table's file at `path` through `Table::parse(text, path, out, error)`.
template <class Table>
bool loadTable(const std::string& path, Table& out, std::string& error) {
    std::string text;
    return readTextFile(path, text, error) && Table::parse(text, path, out, error);
}

/// The table in the data folder's `file`; when it cannot be read, the complaint is logged with
/// `instead` after it and `Table::fallback()` is used, so a broken file never stops the game.
template <class Table>
Table loadDataTable(std::string_view file, std::string_view instead) {
    Table table;
    std::string error;
    if (Table::load(dataFile(file), table, error)) return table;
    Log::error(error + "; " + std::string(instead));
    return Table::fallback();
}

}  // namespace lr
