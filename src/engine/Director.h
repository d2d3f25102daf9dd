// The director: the running scene and scene changes (at once or through a fade), the view and
// its design resolution, the frame loop, and the event dispatcher.
//
// One frame, in order: actions of every running node, then their timers (per-frame updates,
// delayed and repeated calls), then the transition, then a requested scene change, and last the
// destruction of whatever was removed during the frame. Input events are dispatched by the host
// between frames.
#pragma once

#include "engine/Geometry.h"
#include "engine/Input.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class Node;
class Renderer;
class Scene;

enum class FitPolicy { ExactFit };

class Director {
public:
    Director();
    ~Director();

    // --- View --------------------------------------------------------------------------------
    bool hasView() const { return hasView_; }
    void createView(const std::string& name);
    const std::string& viewName() const { return viewName_; }
    // The frame (window) size in pixels, given by the host.
    void setFrameSize(Size px) { frameSize_ = px; }
    Size frameSize() const { return frameSize_; }
    void setDesignResolution(Size design, FitPolicy policy);
    Size designResolution() const { return design_; }
    // With the exact-fit policy the visible area is the whole design resolution.
    Size visibleSize() const { return design_; }
    Vec2 visibleOrigin() const { return {0, 0}; }
    // A pixel of the frame (origin top left, y down) in visible design coordinates.
    Vec2 frameToDesign(Vec2 px) const;
    Vec2 designToFrame(Vec2 design) const;

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool displayStats() const { return stats_; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // --- Scenes ------------------------------------------------------------------------------
    void runWithScene(std::unique_ptr<Scene> scene);
    // The change happens at the end of the current frame; the old scene is released then.
    void replaceScene(std::unique_ptr<Scene> scene);
    // Fades the old scene out to `color` and the new one in, over `seconds` in all. Both scenes
    // run during the fade; touches reach neither.
    void replaceSceneWithFade(std::unique_ptr<Scene> scene, double seconds, Color3B color = kBlack);
    void pushScene(std::unique_ptr<Scene> scene);
    void popScene();
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    Scene* runningScene() const;
    bool isInTransition() const { return transition_ != nullptr; }
    // A scene change was asked for and happens at the end of this frame.
    bool hasPendingSceneChange() const { return !pending_.empty(); }
    // Counts the times a scene came on or left the stage (a replace, the start and the end of a
    // fade, a push, a pop), so that a renderer knows when to look again at the images in use.
    unsigned long long sceneChanges() const { return sceneChanges_; }
    // The images the nodes of the running scene(s) and of the overlay may draw, each once,
    // sorted: those of every node, and those of the nodes shown (they and their ancestors
    // visible, whatever their opacity).
    struct ImagesInUse {
        std::vector<std::string> named, shown;
    };
    ImagesInUse imagesInUse() const;

    // --- Frame -------------------------------------------------------------------------------
    void frame(double dt);
    void draw(Renderer& renderer);
    // Every node of the running scene(s) in drawing order (global z-order, then local z-order
    // and tree order), whether visible or not. Input goes to them in reverse.
    std::vector<Node*> nodesInDrawOrder() const;
    // Frames run and simulated seconds since start.
    unsigned long long frames() const { return frames_; }
    double time() const { return time_; }

    EventDispatcher& events() { return events_; }

    // A node above every scene that survives scene changes: it runs every frame, is drawn last
    // and gets input first (plug-in stand-ins draw their full-screen videos and prompts here).
    Node* overlay() { return overlay_.get(); }
    // Runs fn on the main loop after `seconds` (at the next frame's timers when 0), whatever
    // scene is running then. Plug-ins deliver their callbacks through this.
    void post(std::function<void()> fn, double seconds = 0);

private:
    struct Pending;
    struct Transition;
    void applyPending();
    void finishTransition();
    std::vector<Scene*> liveScenes() const;

    bool hasView_ = false, stats_ = false, paused_ = false, animating_ = true, ended_ = false;
    std::string viewName_;
    Size frameSize_{540, 960}, design_{768, 1024};
    double interval_ = 1.0 / 60, time_ = 0;
    unsigned long long frames_ = 0, sceneChanges_ = 0;
    std::vector<std::unique_ptr<Scene>> stack_;
    std::unique_ptr<Transition> transition_;
    std::vector<std::unique_ptr<Pending>> pending_;
    EventDispatcher events_;
    std::unique_ptr<Node> overlay_;
    unsigned long long posted_ = 0;
};

// The visible size of the current engine's view (768 × 1024 when no engine exists).
Size visibleSize();

} // namespace tw
