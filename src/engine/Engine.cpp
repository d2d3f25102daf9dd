/*
 * Fills in missing services, builds the director and keeps the global pointer to the newest
 * engine, restoring the previous one on destruction.
 */
#include "engine/Engine.h"

#include "engine/Node.h"

namespace tw {
namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine(Services services) : services_(std::move(services)) {
    if (!services_.settings) services_.settings = std::make_unique<MemorySettings>();
    if (!services_.audio) services_.audio = std::make_unique<SilentAudio>();
    if (!services_.device) services_.device = std::make_unique<RecordingDevice>();
    if (!services_.resources)
        services_.resources = std::make_unique<Resources>(TINTWELL_DEFAULT_ASSET_DIR);
    previous_ = currentEngine;
    // Set before the director is built, so that code run by its constructor can already find this
    // engine.
    currentEngine = this;
    director_ = std::make_unique<Director>();
}

Engine::~Engine() {
    // The director goes first, while its scenes can still reach the services and engine().
    director_.reset();
    Node::purgeGraveyard();
    currentEngine = previous_;
}

Engine* Engine::current() {
    return currentEngine;
}

Engine& engine() {
    return *currentEngine;
}

} // namespace tw
