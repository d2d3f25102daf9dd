// The application object: context attributes, start-up, and the trips to the background.
#pragma once

#include "engine/Application.h"

class AppDelegate : public tw::Application {
public:
    AppDelegate() = default;
    // Shuts the audio player down.
    ~AppDelegate() override;

    tw::GLContextAttrs glContextAttrs() const override;
    // Writes the first-run defaults, loads the switches, sets up the view, music and plug-ins,
    // and runs the splash. Always succeeds.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
