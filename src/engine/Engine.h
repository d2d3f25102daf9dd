// The engine context: the director and every service the game reaches through the engine. One
// exists per app; tests make a fresh one each. Game code reaches the current one via engine().
#pragma once

#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/HostBridge.h"
#include "engine/Resources.h"
#include "engine/Settings.h"

#include <functional>
#include <memory>
#include <string>

namespace tw {

class Engine {
public:
    struct Services {
        std::unique_ptr<SettingsStore> settings;
        std::unique_ptr<Audio> audio;
        std::unique_ptr<Device> device;
        std::unique_ptr<Resources> resources;
    };
    // Missing services are replaced by in-memory, silent and recording stand-ins.
    explicit Engine(Services services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    Director& director() { return *director_; }
    SettingsStore& settings() { return *services_.settings; }
    Audio& audio() { return *services_.audio; }
    Device& device() { return *services_.device; }
    Resources& resources() { return *services_.resources; }
    HostBridge& host() { return host_; }
    EventDispatcher& events() { return director_->events(); }

    // Saves the running frame as PNG; set by a drawing back end (false when there is none).
    std::function<bool(const std::string& path)> capture;

private:
    Services services_;
    HostBridge host_;
    std::unique_ptr<Director> director_;
    Engine* previous_ = nullptr;
};

// The current engine. Only valid while one exists.
Engine& engine();

} // namespace tw
