#include "engine/SettingsText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace tw::settings_text {
namespace {

using nlohmann::json;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Finds where each token of a possibly damaged JSON text ends, without judging it; judging is
// left to the JSON parser, one member at a time.
class Scanner {
public:
    explicit Scanner(std::string_view text) : s_(text) {}

    size_t skipSpace(size_t i) const {
        while (i < s_.size() && isSpace(s_[i])) ++i;
        return i;
    }

    // One past the closing quote of the string starting at i. A string that is not closed on
    // its own line ends at the line's end (JSON strings never hold a raw line break), so a
    // missing quote costs one line rather than the rest of the file.
    size_t stringEnd(size_t i) const {
        for (size_t j = i + 1; j < s_.size(); ++j) {
            if (s_[j] == '\\') {
                ++j;
            } else if (s_[j] == '"') {
                return j + 1;
            } else if (s_[j] == '\n') {
                return j;
            }
        }
        return s_.size();
    }

    // One past the value starting at i: a string, a bracketed value (strings inside skipped; a
    // closing bracket closes everything back to its own opener, so one missing bracket does not
    // swallow the rest of the file), or a bare word up to the next delimiter.
    size_t valueEnd(size_t i) const {
        char c = s_[i];
        if (c == '"') return stringEnd(i);
        if (c == '{' || c == '[') {
            std::string open;
            for (size_t j = i; j < s_.size();) {
                char d = s_[j];
                if (d == '"') {
                    j = stringEnd(j);
                    continue;
                }
                if (d == '{' || d == '[') open.push_back(d);
                if (d == '}' || d == ']') {
                    size_t match = open.rfind(d == '}' ? '{' : '[');
                    open.resize(match == std::string::npos ? 0 : match);
                    if (open.empty()) return j + 1;
                }
                ++j;
            }
            return s_.size();
        }
        size_t j = i;
        while (j < s_.size() && !isSpace(s_[j]) &&
               std::string_view(",:{}[]\"").find(s_[j]) == std::string_view::npos)
            ++j;
        return j == i ? i + 1 : j;
    }

    std::string_view text() const { return s_; }

private:
    std::string_view s_;
};

// A value's text is kept only when it is well-formed JSON on its own, so that writing it back
// can never damage the file. Bracketed values are checked without being built (however deep).
bool wellFormed(std::string_view value) {
    return json::accept(value.begin(), value.end());
}

} // namespace

Members salvageObject(std::string_view text) {
    Members out;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    out.damaged = !(json::accept(text.begin(), text.end()));
    Scanner scan(text);
    size_t i = scan.skipSpace(0);
    if (i >= text.size() || text[i] != '{') {
        out.damaged = true;
        if (i < text.size()) ++out.lost;
        return out;
    }
    ++i;
    for (;;) {
        i = scan.skipSpace(i);
        if (i >= text.size()) break;
        char c = text[i];
        if (c == '}') break; // anything after it is damage, which the parser has seen
        if (c == ',') {
            ++i;
            continue;
        }
        if (c != '"') { // a stray piece where a key should be
            ++out.lost;
            i = scan.valueEnd(i);
            continue;
        }
        size_t keyEnd = scan.stringEnd(i);
        std::string_view keyText = text.substr(i, keyEnd - i);
        i = scan.skipSpace(keyEnd);
        if (i >= text.size() || text[i] != ':') {
            ++out.lost;
            continue;
        }
        i = scan.skipSpace(i + 1);
        if (i >= text.size() || text[i] == ',' || text[i] == '}') {
            ++out.lost;
            continue;
        }
        size_t valueEnd = scan.valueEnd(i);
        std::string_view valueText = text.substr(i, valueEnd - i);
        i = valueEnd;
        json key = json::parse(keyText.begin(), keyText.end(), nullptr, false);
        if (!key.is_string() || !wellFormed(valueText)) {
            ++out.lost;
            continue;
        }
        out.values[key.get<std::string>()] = std::string(valueText);
    }
    return out;
}

std::optional<Value> plainValue(std::string_view text) {
    if (text.empty() || text[0] == '{' || text[0] == '[') return std::nullopt;
    json v = json::parse(text.begin(), text.end(), nullptr, false);
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_unsigned()) {
        // Compared unsigned: beyond the signed 64-bit range a signed read would wrap.
        auto wide = v.get<uint64_t>();
        if (wide <= static_cast<uint64_t>(kMax)) return static_cast<int32_t>(wide);
        return std::nullopt;
    }
    if (v.is_number_integer()) {
        auto wide = v.get<int64_t>();
        if (wide >= kMin && wide <= kMax) return static_cast<int32_t>(wide);
        return std::nullopt;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= double(kMin) && d <= double(kMax))
            return static_cast<int32_t>(d);
        return std::nullopt;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "true") return true;
        if (s == "false") return false;
        int32_t n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return n;
    }
    return std::nullopt;
}

std::string valueText(const Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return std::to_string(std::get<int32_t>(value));
}

std::string keyText(const std::string& key) {
    return json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string objectText(const std::map<std::string, std::string>& members, bool compact) {
    if (members.empty()) return "{}\n";
    std::string out = compact ? "{" : "{\n";
    size_t left = members.size();
    for (const auto& [key, value] : members) {
        if (!compact) out += "  ";
        out += keyText(key);
        out += compact ? ":" : ": ";
        out += value;
        if (--left) out += compact ? "," : ",\n";
    }
    out += compact ? "}\n" : "\n}\n";
    return out;
}

} // namespace tw::settings_text
