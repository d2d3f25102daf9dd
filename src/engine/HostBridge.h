// Calls into the host activity: static methods looked up by class, name and signature.
// On a phone this is the JNI bridge; on the desktop the host registers its own methods here.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace tw {

class HostBridge {
public:
    using Method = std::function<void()>;
    void registerStaticMethod(const std::string& className, const std::string& name,
                              const std::string& signature, Method method);
    // Calls the method; returns false (and does nothing) when it does not exist. Never throws.
    bool callStaticVoidMethod(const std::string& className, const std::string& name,
                              const std::string& signature);
    void clear() { methods_.clear(); }

private:
    std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
};

} // namespace tw
