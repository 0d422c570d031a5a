// The game in a desktop window: a resizable window (portrait 540 x 960 by default), a
// frame loop at 60 frames per second on the real clock, input from mouse, touch and
// keyboard, and a low-power mode. The loop idles only on a truly still frame: nothing
// changed on the screen (the painter found nothing to paint), no input came, and the game
// did no work (no object made, destroyed or switched, no routine started or ended), ten
// frames in a row; it then sleeps until an event arrives or a slow tick (10 per second)
// lets timers run. Work that does not show (the board built cell by cell behind the
// loading page) does not wait for the frame beat at all: the next frame follows at once,
// so a level is on the screen as soon as it is built. After three seconds without input or work the
// ornaments (decorative clips) rest, so that a board at rest stops changing; they move
// again on the next input. Losing the focus (or being minimised) tells the scene the
// application is paused and slows the loop to that tick. This header needs no SDL include.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Scene;

struct WindowOptions {
    int width = 540, height = 960;
    bool fullscreen = false;
    std::string title = "Dewdrop Meadow";
    bool lowPower = true;
    float idleTickSeconds = 0.1f;
    // Close after this many seconds of real time (0: run until closed); for tests.
    float maxSeconds = 0;
    // When set, the last frame drawn before closing is also saved there as PNG (tests).
    std::string capturePath;
    // Carries out the game's requests for another scene (SceneLoader::LoadScene): gets the
    // build index after the frame that asked, and returns the scene the window runs from
    // the next frame on (the old one may be gone by then). Without it a request is dropped
    // with a log line.
    std::function<Scene*(int buildIndex)> changeScene;
};

enum class WindowResult { Closed, NoDisplay, Failed };

// How the window draws. The graphics card, where there is one; on a machine whose only
// OpenGL is a software rasteriser (no GPU render node, as in a virtual display), SDL's own
// software renderer draws the same pictures without loading a software OpenGL stack of
// some 60 MB. DEWDROP_RENDERER=software or =gpu overrides the choice; a renderer named in
// SDL_RENDER_DRIVER is left to SDL (software when it names "software").
enum class RendererKind { Gpu, Software };
struct RendererChoice {
    RendererKind kind = RendererKind::Gpu;
    std::string reason;  // for the log line
};
// `setting`: DEWDROP_RENDERER; `sdlDriver`: SDL_RENDER_DRIVER (either may be null or empty).
RendererChoice ChooseRenderer(const char* setting, const char* sdlDriver, bool hasRenderNode);
// Whether the machine has a GPU render node (/dev/dri/renderD*).
bool HasGpuRenderNode();

struct WindowStats {
    int64_t frames = 0;     // game frames run
    int64_t presented = 0;  // frames drawn to the screen
    int64_t ranAhead = 0;   // frames of work the screen did not show, run without the beat
};

// Runs until the window is closed or RequestWindowClose is called. `error` says why on
// NoDisplay and Failed.
WindowResult RunWindow(Scene& scene, const WindowOptions& options, std::string* error = nullptr,
                       WindowStats* stats = nullptr);
#ifdef __EMSCRIPTEN__
// The browser's form of RunWindow: opens the window and hands the loop to the browser's
// frame callback, then returns at once (Closed) while the game runs on.
WindowResult StartWindow(Scene& scene, const WindowOptions& options, std::string* error = nullptr);
#endif
// Asks the running window loop to end after the current frame (the device's Quit).
void RequestWindowClose();

}  // namespace engine
