/*
 * Keeps the host's callbacks in a map under their exact class, name and signature, and runs them
 * on request.
 */
#include "engine/HostBridge.h"

namespace tw {

void HostBridge::registerStaticMethod(const std::string& className, const std::string& name,
                                      const std::string& signature, Method method) {
    methods_[{className, name, signature}] = std::move(method);
}

bool HostBridge::callStaticVoidMethod(const std::string& className, const std::string& name,
                                      const std::string& signature) {
    auto it = methods_.find({className, name, signature});
    // An entry holding an empty function counts as missing, because calling an empty std::function
    // throws.
    if (it == methods_.end() || !it->second) return false;
    Method m = it->second; // a copy: the method may re-register itself
    m();
    return true;
}

} // namespace tw
