// The game program. Options and the script driver come next; for now a headless start-up only.
#include "app/AppDelegate.h"
#include "engine/Engine.h"
#include "platform/DesktopPlugins.h"
#include "platform/PlatformBridge.h"

int main() {
    tw::Engine engine(tw::Engine::Services{});
    DesktopPlugins desktop(AdsMode::Ok);
    installPlugins(desktop.set());
    AppDelegate app;
    app.applicationDidFinishLaunching();
    for (int i = 0; i < 120; ++i) engine.director().frame(1.0 / 60);
    PlatformBridge::shutdown();
    return 0;
}
