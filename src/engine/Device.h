// Device services: vibration and opening a URL, as an interface with a recording implementation.
#pragma once

#include <string>
#include <vector>

namespace tw {

class Device {
public:
    virtual ~Device() = default;
    virtual void vibrate(float seconds) = 0;
    // Opens the address in the system's browser or store app. Returns false when it could not.
    virtual bool openURL(const std::string& url) = 0;
};

class RecordingDevice : public Device {
public:
    void vibrate(float seconds) override { vibrations.push_back(seconds); }
    bool openURL(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    std::vector<float> vibrations;
    std::vector<std::string> urls;
};

// Only http and https addresses are ever opened; anything else could start a local program.
bool isWebAddress(const std::string& url);

} // namespace tw
