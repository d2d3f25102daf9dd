/*
 * Accepts an address by its scheme, compared without regard to case, and by the characters it
 * holds.
 */
#include "engine/Device.h"

#include <cctype>

namespace tw {

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        std::string p(prefix);
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false; // no spaces or control characters
    return true;
}

} // namespace tw
