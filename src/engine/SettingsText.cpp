#include "engine/SettingsText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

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
    explicit Scanner(std::string_view text) : s_(text) { matchBrackets(); }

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

    // One past a bare word (a number, true, false, null, or junk) starting at i: up to the next
    // delimiter, at least one character.
    size_t wordEnd(size_t i) const {
        size_t j = i;
        while (j < s_.size() && !isSpace(s_[j]) &&
               std::string_view(",:{}[]\"").find(s_[j]) == std::string_view::npos)
            ++j;
        return j == i ? i + 1 : j;
    }

    // One past the bracketed value opening at i: a closing bracket closes everything back to
    // its own opener, so one missing bracket does not swallow the rest of the file. `closed`
    // says whether a closing bracket was found at all.
    size_t bracketEnd(size_t i, bool& closed) const {
        auto at = std::lower_bound(openers_.begin(), openers_.end(), i);
        size_t end = at != openers_.end() && *at == i ? closer_[at - openers_.begin()] : kUnclosed;
        closed = end != kUnclosed;
        return closed ? end : s_.size();
    }

    // Whether a string (which may be the key of a further member) starts at or after i.
    bool quoteFrom(size_t i) const { return lastQuote_ != kUnclosed && lastQuote_ >= i; }

    std::string_view text() const { return s_; }

private:
    static constexpr size_t kUnclosed = static_cast<size_t>(-1);

    // One pass over the text finds where every bracket's value ends, so that a file of many
    // brackets is read in linear time wherever reading resumes.
    void matchBrackets() {
        std::vector<size_t> open; // indexes into openers_
        for (size_t j = 0; j < s_.size();) {
            char c = s_[j];
            if (c == '"') {
                lastQuote_ = j;
                j = stringEnd(j);
                continue;
            }
            if (c == '{' || c == '[') {
                open.push_back(openers_.size());
                openers_.push_back(j);
                closer_.push_back(kUnclosed);
            } else if (c == '}' || c == ']') {
                char want = c == '}' ? '{' : '[';
                size_t keep = 0; // how many stay open: all up to the matching opener
                for (size_t k = open.size(); k-- > 0;)
                    if (s_[openers_[open[k]]] == want) {
                        keep = k;
                        break;
                    }
                for (size_t k = keep; k < open.size(); ++k) closer_[open[k]] = j + 1;
                open.resize(keep);
            }
            ++j;
        }
    }
    std::string_view s_;
    std::vector<size_t> openers_, closer_;
    size_t lastQuote_ = kUnclosed;
};

// A value's text is kept only when it is well-formed JSON on its own, so that writing it back
// can never damage the file. The parser alone would take text it stops short of (it reads a NUL
// as the end, and skips a byte-order mark at the start), so those are refused here first.
bool wellFormed(std::string_view value) {
    if (value.empty() || value.find('\0') != std::string_view::npos) return false;
    if (std::string_view("\"{[-0123456789tfn").find(value[0]) == std::string_view::npos)
        return false;
    return json::accept(value.begin(), value.end());
}

// Reads members wherever they stand. After damage it goes on at the next place a member can
// start, so that a stray byte or bracket loses nothing but itself.
class Salvage {
public:
    explicit Salvage(std::string_view text)
        : scan_(text), s_(text), budget_(4 * text.size() + 65536) {}

    Members run() {
        for (size_t i = 0; (i = scan_.skipSpace(i)) < s_.size();) i = step(i);
        return std::move(out_);
    }

private:
    // Reads what starts at i (not a space); returns where reading goes on.
    size_t step(size_t i) {
        char c = s_[i];
        if (c == ',') return i + 1;
        if (c == '"') return member(i);
        if (c == '{' && !opened_) { // the object's own opening brace
            opened_ = true;
            return i + 1;
        }
        // The object's own closing brace: nothing but space after it.
        if (c == '}' && scan_.skipSpace(i + 1) == s_.size()) return i + 1;
        // Anything else where a key should be is damage: a stray bracket loses only itself (what
        // follows it is read as members again), other junk the word it is.
        stray();
        return (c == '{' || c == '[' || c == '}' || c == ']') ? i + 1 : scan_.wordEnd(i);
    }

    size_t member(size_t i) {
        opened_ = true;
        size_t keyEnd = scan_.stringEnd(i);
        std::string_view keyText = s_.substr(i, keyEnd - i);
        size_t j = scan_.skipSpace(keyEnd);
        if (j >= s_.size() || s_[j] != ':') {
            // A quote too many before a key pairs up with the key's opening quote: reading goes
            // on at this string's closing quote, which may be the opening quote of the key.
            if (keyEnd - 1 > i && s_[keyEnd - 1] == '"') return lose(keyEnd - 1);
            return lose(j);
        }
        j = scan_.skipSpace(j + 1);
        if (j >= s_.size() || s_[j] == ',' || s_[j] == '}' || s_[j] == ']' || s_[j] == ':')
            return lose(j);
        size_t valueEnd = 0;
        if (s_[j] == '{' || s_[j] == '[') {
            bool closed = false;
            valueEnd = scan_.bracketEnd(j, closed);
            // Reading inside damaged values could check the same bytes over and over; past a
            // budget of a few times the file, a bracketed value counts as damaged unchecked.
            bool checkable = closed && valueEnd - j <= budget_;
            if (checkable) budget_ -= valueEnd - j;
            if (!checkable || !wellFormed(s_.substr(j, valueEnd - j))) {
                // A damaged bracketed value. When members follow it, the damage is inside it
                // and the value is lost whole. When it runs to the end, the bracket itself may
                // be the damage (one too many swallows everything after it): only the value's
                // own bracket is lost, and what is inside is read as members.
                return lose(closed && scan_.quoteFrom(valueEnd) ? valueEnd : j + 1);
            }
        } else {
            valueEnd = s_[j] == '"' ? scan_.stringEnd(j) : scan_.wordEnd(j);
        }
        std::string_view valueText = s_.substr(j, valueEnd - j);
        json key = json::parse(keyText.begin(), keyText.end(), nullptr, false);
        if (!key.is_string() || !wellFormed(keyText) || !wellFormed(valueText))
            return lose(valueEnd);
        out_.values[key.get<std::string>()] = std::string(valueText);
        inDamage_ = false;
        return valueEnd;
    }

    // A member that cannot be read counts on its own; reading goes on at `next`.
    size_t lose(size_t next) {
        ++out_.lost;
        inDamage_ = true;
        return next;
    }
    // A run of stray pieces between two members counts once.
    void stray() {
        if (!inDamage_) ++out_.lost;
        inDamage_ = true;
    }

    Scanner scan_;
    std::string_view s_;
    Members out_;
    size_t budget_;
    bool opened_ = false, inDamage_ = false;
};

} // namespace

Members salvageObject(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Members out = Salvage(text).run();
    out.damaged = out.lost > 0 || text.find('\0') != std::string_view::npos ||
                  !json::accept(text.begin(), text.end());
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
