// The text of the settings file: one JSON object of keys and values. Reading takes apart every
// top-level member on its own and, after damage, goes on at the next member it can read, so a
// damaged value or a stray byte or bracket loses only itself; each value is kept as the exact
// text it had (only when that is well-formed JSON on its own), and written back unchanged until
// the game stores something else there.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tw::settings_text {

using Value = std::variant<bool, int32_t>;

struct Members {
    // Key → the value's text as it stands in the file, for every member whose key and value are
    // well-formed JSON. A key given twice keeps its last readable value.
    std::map<std::string, std::string> values;
    // The text is not one well-formed JSON object.
    bool damaged = false;
    // Unreadable parts: each member whose key or value could not be read, and each run of
    // stray text between two members.
    int lost = 0;
};

Members salvageObject(std::string_view text);

// What a value's text plainly means to a store of booleans and 32-bit integers: a boolean, an
// integer in range (also written as an integral number like 777.0, or as a string like "42"),
// or a string "true"/"false". Anything else means nothing (reads as absent).
std::optional<Value> plainValue(std::string_view json);

// The JSON text of a stored value.
std::string valueText(const Value& value);

// One JSON object of the given members (values already JSON text), keys in order, ending with
// a newline: one member a line with a two-space indent, or `compact`, all on one line.
std::string objectText(const std::map<std::string, std::string>& members, bool compact = false);

// The JSON text of a key, quoted and escaped.
std::string keyText(const std::string& key);

} // namespace tw::settings_text
