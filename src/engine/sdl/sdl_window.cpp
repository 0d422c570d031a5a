#include "engine/sdl/sdl_window.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/animation.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/services.h"
#include "engine/render/frame.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sprite_source.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/sdl/image_file.h"
#include "engine/sdl/sdl_painter.h"
#include "engine/sdl/system_allocations.h"

namespace engine {

namespace {
// One flag per thread, so a request reaches only a loop running on the thread that made it.
thread_local bool g_closeRequested = false;

constexpr double kFrameSeconds = 1.0 / 60.0;
// Still frames (nothing changed on the screen, no input, no work), in a row, before the
// loop sleeps.
constexpr int kIdleAfterFrames = 10;
// Seconds without input or work after which ornaments (a swaying sprout, a glow) rest.
constexpr double kOrnamentRestSeconds = 3.0;
// Frames of hidden work in a row that may run without waiting for the beat: more than the
// build of the largest board takes (a frame per cell, wall and wall picture).
constexpr int kMaxHiddenFrames = 1000;

// The range cases count on KeyCode having its letters, digits and function keys in unbroken order:
// SDLK_c becomes A + 2. Keys without a match become None.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button 2 and the right one 3, while the game has right as 1 and middle as
// 2. Handle drops the -1 of other buttons.
int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

class WindowLoop {
  public:
    WindowLoop(Scene& scene, const WindowOptions& options) : scene_(&scene), options_(options) {}

    WindowResult Run(std::string* error, WindowStats* stats);
    // One frame: events, the game's frame, drawing what changed, and (where `wait`) the
    // wait that holds the frame rate (or the idle tick). False once the window is to close.
    bool Step(bool wait);
    // Opens the window and readies the loop; false (with `result`) when it cannot open.
    bool Begin(std::string* error, WindowResult& result);
    void End(WindowStats* stats);

  private:
    bool Open(std::string* error);
    void Close();
    void Handle(const SDL_Event& e);
    // The next event of the window: waits up to `waitMs` for one, or only looks (0).
    bool NextEvent(SDL_Event& e, int waitMs);
    void UpdateSize();
    Vector2 MousePoint(int x, int y) const;
    int FingerIndex(SDL_FingerID id, bool create);
    void SetFocus(bool focused);
    void Capture();
    // Quit and screen-sleep requests of the game through the platform's device.
    void FollowDevice();

    // Follows the game's request for another scene, if it made one this frame.
    void ChangeScene();

    Scene* scene_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    int pixelW_ = 0, pixelH_ = 0;  // drawable size
    float pointScale_ = 1;         // pixels per window point
    bool running_ = true;
    bool focused_ = true;
    bool forceRedraw_ = true;
    bool screenSleep_ = false;  // SDL keeps the screen awake while a window is open
    std::map<SDL_FingerID, int> fingers_;
    bool Idle() const;

    double freq_ = 1;
    Uint64 start_ = 0, last_ = 0;
    Uint64 quietSince_ = 0;   // the last frame with input or work
    Uint64 nextFrameAt_ = 0;  // when the next frame is due (0: no beat, the loop idles)
    uint64_t shownWork_ = 0;  // the scene's work count after the last frame
    int stillFrames_ = 0;     // frames in a row with nothing changed, no input, no work
    int hiddenFrames_ = 0;    // frames in a row with work that changed nothing on the screen
    DrawList list_;
    WindowStats counts_;
};

bool WindowLoop::Open(std::string* error) {
#if defined(__GLIBC__)
    // Pictures (rasters, textures, the still layers) are large blocks made and freed as
    // pages and sizes change. The C library would otherwise raise its threshold for such
    // blocks after the first is freed and keep later ones in its heap, where the memory
    // of the freed ones stays with the process: with a fixed threshold every large block
    // is given back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Fingers come as touches and also move the mouse, so mouse-driven desktop input works
    // on a touch screen; the event system does not count them twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    RendererChoice choice = ChooseRenderer(SDL_getenv("DEWDROP_RENDERER"),
                                           SDL_getenv("SDL_RENDER_DRIVER"), HasGpuRenderNode());
    if (choice.kind == RendererKind::Software) {
        // Without this SDL opens a hidden OpenGL window to judge whether the window's pixels
        // are better shown through OpenGL, and that leaves the whole GL stack loaded.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
        if (error) *error = "no DISPLAY or WAYLAND_DISPLAY";
        return false;
    }
    sdl::SystemAllocations systemAllocations;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; unless someone asked
    // for one of them by name, that is no window.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
        if (error) *error = "no DISPLAY or WAYLAND_DISPLAY";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options_.width), std::max(1, options_.height), flags);
    if (!window_) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // The game types no text: no input method is asked for keystrokes.
    SDL_StopTextInput();
    if (choice.kind == RendererKind::Gpu)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    bool software = false;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        Log::Info(std::string("renderer: ") + info.name + " (" + choice.reason + ")");
    }
    painter_ = std::make_unique<SdlPainter>(renderer_, software);
    // The software renderer paints on the window's own surface: the still layers are kept
    // in its format, so that copying them back changes no pixel.
    if (software)
        if (SDL_Surface* surface = SDL_GetWindowSurface(window_))
            painter_->SetTargetFormat(surface->format->format);
    UpdateSize();
    Screen::SetSize(pixelW_, pixelH_);
    return true;
}

// Takes things down in reverse order: textures belong to the renderer, and the renderer to the
// window. It also cleans up after an Open that stopped halfway, hence the null tests.
void WindowLoop::Close() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A window 800 points wide with 1600 pixels of output gives a scale of 2. Sizes are held at 1 or
// more, so later code never gets an empty picture.
void WindowLoop::UpdateSize() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    pixelW_ = std::max(1, pw);
    pixelH_ = std::max(1, ph);
    pointScale_ = w > 0 ? static_cast<float>(pw) / w : 1.0f;
}

// Turns window points, with y down, into pixels with y up. At scale 2 and 1200 pixels of height,
// (100, 50) becomes (200, 1100).
Vector2 WindowLoop::MousePoint(int x, int y) const {
    return {x * pointScale_, pixelH_ - y * pointScale_};
}

// SDL's finger ids are large numbers; the game sees 0, 1, 2 ... in the order fingers
// went down, the lowest free one first.
int WindowLoop::FingerIndex(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    // A move or lift of a finger never seen going down has no index, and Handle ignores it.
    if (!create) return -1;
    int index = 0;
    // Tries 0, 1, 2 and so on against all fingers held. With 0 and 2 taken it stops at 1; the
    // break comes before the increment, so index is the free one.
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (auto& [sdlId, i] : fingers_)
            taken |= i == index;
        if (!taken) break;
    }
    fingers_[id] = index;
    return index;
}

void WindowLoop::Capture() {
    SpriteImage image;
    image.width = pixelW_;
    image.height = pixelH_;
    image.rgba.resize(static_cast<size_t>(pixelW_) * pixelH_ * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             pixelW_ * 4) != 0)
        return;
    // The picture is saved opaque, whatever alpha the renderer left in its pixels.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    SavePng(image, options_.capturePath);
}

void WindowLoop::SetFocus(bool focused) {
    // Losing the focus and being minimized can both arrive for one action; the scene is told once.
    if (focused == focused_) return;
    // A game that keeps running in the background is not paused by losing the focus.
    if (Platform::device().runInBackground()) return;
    focused_ = focused;
    scene_->BroadcastApplicationPause(!focused);
    forceRedraw_ = true;
}

bool WindowLoop::NextEvent(SDL_Event& e, int waitMs) {
    // Reading the events also serves the desktop bus and the input methods.
    sdl::SystemAllocations systemAllocations;
    return waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) == 1 : SDL_PollEvent(&e) == 1;
}

void WindowLoop::FollowDevice() {
    IDevice& device = Platform::device();
    if (device.quitRequested()) running_ = false;
    bool sleep = device.screenSleepAllowed();
    // SDL is called only on a change. The starting value false agrees with the screen saver hint
    // set in Open.
    if (sleep != screenSleep_) {
        screenSleep_ = sleep;
        // The screen saver is held off through the desktop bus.
        sdl::SystemAllocations systemAllocations;
        if (sleep)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
}

void WindowLoop::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateSize();
                    Input::OnResize(pixelW_, pixelH_);
                    forceRedraw_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    forceRedraw_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetFocus(true);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            Input::OnMouseMove(MousePoint(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (int b = MapButton(e.button.button); b >= 0)
                Input::OnMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                     MousePoint(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports reversed amounts; the sign turns them back, so -1 becomes 1.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::OnMouseWheel({e.wheel.preciseX * sign, e.wheel.preciseY * sign});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window with y down. On 800 by 600
            // pixels, (0.25, 0.25) becomes (200, 450).
            Vector2 p{e.tfinger.x * pixelW_, (1 - e.tfinger.y) * pixelH_};
            int id = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                Input::OnTouchDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                Input::OnTouchMove(id, p);
            } else {
                Input::OnTouchUp(id, p);
                // Forgotten only after the lift is reported, which frees the index for the next
                // finger.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
            // Repeats from a held key are dropped, so the game sees one press until the release.
            if (!e.key.repeat) Input::OnKey(MapKey(e.key.keysym.sym), true);
            break;
        case SDL_KEYUP:
            Input::OnKey(MapKey(e.key.keysym.sym), false);
            break;
        default:
            break;
    }
}

bool WindowLoop::Begin(std::string* error, WindowResult& result) {
    if (!Open(error)) {
        bool noDisplay = !window_;
        Close();
        result = noDisplay ? WindowResult::NoDisplay : WindowResult::Failed;
        return false;
    }
    g_closeRequested = false;
    freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
    start_ = last_ = quietSince_ = SDL_GetPerformanceCounter();
    shownWork_ = scene_->workCount();
    return true;
}

void WindowLoop::End(WindowStats* stats) {
    Animation::Rest(false);
    if (stats) *stats = counts_;
    Close();
}

WindowResult WindowLoop::Run(std::string* error, WindowStats* stats) {
    WindowResult result = WindowResult::Closed;
    if (!Begin(error, result)) return result;
    while (Step(true)) {
    }
    End(stats);
    return WindowResult::Closed;
}

bool WindowLoop::Idle() const {
    return options_.lowPower && (stillFrames_ >= kIdleAfterFrames || !focused_);
}

bool WindowLoop::Step(bool wait) {
    if (!running_ || g_closeRequested) return false;
    Uint64 frameStart = SDL_GetPerformanceCounter();
    Input::NewFrame();
    SDL_Event e;
    if (wait && Idle() && NextEvent(e, static_cast<int>(options_.idleTickSeconds * 1000)))
        Handle(e);
    while (NextEvent(e, 0))
        Handle(e);
    if (!running_) return false;
    const bool input = Input::hadEvents();
    // Ornaments move again as soon as the player does something.
    if (input && Animation::resting()) Animation::Rest(false);

    Uint64 now = SDL_GetPerformanceCounter();
    RunFrame(*scene_, static_cast<float>((now - last_) / freq_));
    last_ = now;
    ++counts_.frames;
    FollowDevice();
    ChangeScene();

    // Work the screen may not show yet (the board built cell by cell behind the loading
    // page) keeps the full frame rate: only a frame with nothing to do may idle.
    uint64_t work = scene_->workCount();
    const bool working = work != shownWork_;
    shownWork_ = work;
    if (input || working) quietSince_ = now;
    if (options_.lowPower && !Animation::resting() &&
        (now - quietSince_) / freq_ >= kOrnamentRestSeconds)
        Animation::Rest(true);

    SceneRenderer::BuildDrawList(*scene_, list_, pixelW_, pixelH_);
    bool changed = false;
    {
        sdl::SystemAllocations systemAllocations;  // the display driver's
        changed = painter_->Paint(list_, forceRedraw_);
        if (changed) {
            if (!options_.capturePath.empty()) Capture();
            painter_->Present(window_);
        }
    }
    if (changed) {
        ++counts_.presented;
        forceRedraw_ = false;
    }
    stillFrames_ = changed || input || working ? 0 : stillFrames_ + 1;
    if (options_.maxSeconds > 0 && (now - start_) / freq_ >= options_.maxSeconds) return false;

    // Hold 60 frames per second while anything moves or works. The frames keep to a beat
    // of their own rather than to a sixtieth after each start, so that a sleep that
    // overshoots (a busy machine) is made up by the next frames instead of slowing them
    // all; a loop that fell far behind starts a new beat. A loop that does not wait (the
    // browser calls it once per animation frame, which sets the pace) keeps no beat.
    // Work that changed nothing on the screen (the board built cell by cell behind the
    // loading page) does not wait for the beat: its next frame starts at once, so the
    // player waits for the build only as long as the building itself takes. Work that
    // shows (cells appearing on the screen) keeps the beat, and so its look; so does any
    // run of hidden work longer than a board's build.
    const bool hiddenWork = working && !changed && !input && hiddenFrames_ < kMaxHiddenFrames;
    hiddenFrames_ = hiddenWork ? hiddenFrames_ + 1 : working && !changed ? hiddenFrames_ : 0;
    if (wait && hiddenWork) {
        ++counts_.ranAhead;
        nextFrameAt_ = 0;
    } else if (wait && !Idle()) {
        const Uint64 beat = static_cast<Uint64>(kFrameSeconds * freq_);
        nextFrameAt_ = nextFrameAt_ == 0 ? frameStart + beat : nextFrameAt_ + beat;
        Uint64 after = SDL_GetPerformanceCounter();
        if (after > nextFrameAt_ + 2 * beat) nextFrameAt_ = after;
        if (after < nextFrameAt_)
            SDL_Delay(
                static_cast<Uint32>((nextFrameAt_ - after) * 1000 / static_cast<Uint64>(freq_)));
    } else {
        nextFrameAt_ = 0;
    }
    return running_ && !g_closeRequested;
}

void WindowLoop::ChangeScene() {
    std::optional<int> index = SceneLoader::TakeRequest();
    if (!index) return;
    if (!options_.changeScene) {
        Log::Warning("the window cannot change scenes: scene " + std::to_string(*index) +
                     " was asked for");
        return;
    }
    // A null result keeps the current scene running; the redraw is forced either way.
    if (Scene* next = options_.changeScene(*index)) scene_ = next;
    forceRedraw_ = true;
}
}  // namespace

// The first source that speaks decides: setting, then SDL's driver name, then the render node.
// Null and empty both count as unset, and an unknown setting such as "GPU" is warned about and
// passed over.
RendererChoice ChooseRenderer(const char* setting, const char* sdlDriver, bool hasRenderNode) {
    std::string asked = setting ? setting : "";
    if (asked == "software") return {RendererKind::Software, "DEWDROP_RENDERER=software"};
    if (asked == "gpu") return {RendererKind::Gpu, "DEWDROP_RENDERER=gpu"};
    if (!asked.empty())
        Log::Warning("DEWDROP_RENDERER=" + asked + " is not 'software' or 'gpu'; choosing alone");
    std::string driver = sdlDriver ? sdlDriver : "";
    // Any driver name but "software" counts as a GPU one, for example "opengl".
    if (!driver.empty())
        return {driver == "software" ? RendererKind::Software : RendererKind::Gpu,
                "SDL_RENDER_DRIVER=" + driver};
    if (hasRenderNode) return {RendererKind::Gpu, "a GPU render node is present"};
    return {RendererKind::Software, "no GPU render node, so no hardware OpenGL"};
}

// Looks for names that begin with renderD, so renderD128 counts and card0 does not. A missing or
// unreadable directory gives an empty walk and false, not an exception.
bool HasGpuRenderNode() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

WindowResult RunWindow(Scene& scene, const WindowOptions& options, std::string* error,
                       WindowStats* stats) {
    WindowLoop loop(scene, options);
    return loop.Run(error, stats);
}

#ifdef __EMSCRIPTEN__
// The browser calls the loop once per animation frame, which sets the pace; the loop
// itself never waits. The loop lives until the page goes away.
WindowResult StartWindow(Scene& scene, const WindowOptions& options, std::string* error) {
    auto* loop = new WindowLoop(scene, options);
    WindowResult result = WindowResult::Closed;
    if (!loop->Begin(error, result)) {
        delete loop;
        return result;
    }
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* l = static_cast<WindowLoop*>(self);
            if (!l->Step(false)) {
                emscripten_cancel_main_loop();
                l->End(nullptr);
            }
        },
        loop, 0, 0);
    return WindowResult::Closed;
}
#endif

// The loop looks at the flag between turns, so a frame already under way is finished and shown as
// usual.
void RequestWindowClose() {
    g_closeRequested = true;
}

}  // namespace engine
