// The SDL2 desktop host: a window (or, headless, an off-screen target of the same size) with the
// exact-fit view, mouse and keys as touches and the Back key, window state as the app's trips to
// the background, and the services that need SDL: drawing, text metrics, audio and the device.
//
// Implements: one window, one mouse-driven touch, Back from Esc / Backspace / AC_BACK, PNG
// capture of exactly what the window shows. Does not implement: multi-touch, keyboard text
// entry, vibration hardware (a log line stands in), sound pitch (effects play at their own pitch).
#pragma once

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tw::sdl {

struct HostOptions {
    int width = 540, height = 960;
    bool headless = false;
    std::string title = "Tintwell";
    // In a browser the canvas is the window, and width × height its size in device pixels: the
    // page sizes it (setFrameSize) and lays it out, never the window's own resizing. A lost
    // focus (a tap on the address bar) is no trip to the background; the page reports the tab
    // being hidden and shown through setBackground instead.
    bool browser = false;
};

class SdlHost {
public:
    // Opens a resizable window of the given size or, headless, an off-screen target of that size.
    explicit SdlHost(HostOptions options);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // False when SDL or the window/target could not be set up; nothing else works then.
    bool ok() const;
    bool headless() const;

    // Resources whose text metrics come from the real fonts.
    std::unique_ptr<tw::Resources> makeResources(std::filesystem::path assetDir);
    // SDL_mixer audio; a silent Audio when headless or when there is no audio device.
    std::unique_ptr<tw::Audio> makeAudio();
    // Vibration as a log line; URLs (http and https only) opened with xdg-open, never through a
    // shell. Headless, URLs are only logged.
    std::unique_ptr<tw::Device> makeDevice();

    // Gives the director the frame size and the engine its screen capture.
    void attach(tw::Engine& engine);
    // Handles the window events that are waiting: mouse as touch, Back, background and
    // foreground, resize, close.
    void pollEvents(tw::Engine& engine, tw::Application& app);
    // Draws the running scene and presents it.
    void render(tw::Engine& engine);
    // A new size of the window in pixels (a browser's page resizing its canvas); the director
    // gets it with the next events.
    void setFrameSize(int width, int height);
    // One turn of the loop: events, a frame of dt seconds (when animating), drawing.
    void frame(tw::Engine& engine, tw::Application& app, double dt);
    // Sends the app to the background (pausing it) or brings it back; repeats are ignored.
    void setBackground(tw::Engine& engine, tw::Application& app, bool background);
    // Draws the running scene and saves exactly that frame as PNG.
    bool saveScreenshot(tw::Engine& engine, const std::string& pngPath);
    // The window loop until the director ends: events, measured dt (at most 0.1 s), frame,
    // drawing, then a wait for the rest of the frame interval.
    void runLoop(tw::Engine& engine, tw::Application& app);
    // The frame is drawn by SDL's software renderer (off screen, or a window without a GPU).
    bool drawsInSoftware() const;
    // Some OpenGL context is current: a GL renderer draws the window or presents its frame.
    bool usesGl() const;
    // The images the renderer holds, and the limits of its cache of recent ones.
    tw::ImageCounts imageCounts() const;
    void setRecentImageLimits(size_t images, size_t bytes);
    // Shows `text` to the player in a message box over the window, between two frames of the
    // loop (soon after the call, never inside the frame that asked). Headless: nothing.
    void tellPlayer(std::string text);
    // A message box with no window under it (before the window opens, or instead of it).
    // False when the desktop cannot show one.
    static bool showMessageBox(const std::string& title, const std::string& text);

    // Images kept scaled to the size they are drawn at (software rendering only).
    size_t scaledCopies() const;
    // The share of the last frame's pixels drawn (software rendering draws only what changed).
    double drawnShare() const;
    // Off: every software frame is drawn whole (on by default).
    void setRedrawChangesOnly(bool on);
    // Draws the image set of this density (1, 2 or 3) at any frame size; 0 (the default) picks
    // it by the frame's width.
    void setImageDensity(int density);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tw::sdl
