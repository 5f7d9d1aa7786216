// panel: the register's screen in a window of the PC, and the PC's keys as
// the register's keypad.
//
//   panel [--root DIR] [--scale 1|2] [--keypad SOCKET]
//
// Shows DIR/dev/fb0, the frame-buffer file of a sandbox root (DIR defaults
// to $QV_ROOT), at its size or twice it (each pixel a square of four, so a
// screenshot of the window is the frame scaled without smoothing), redraws
// when the frame changes, dims with the display's backlight and shows black
// while the display is blanked. Keys go to the keypad simulator's command
// socket (SOCKET defaults to DIR/var/run/keypad_sim.sock) as presses and
// releases, so they reach the register as keypad frames:
//
//   arrows          up down left right      Enter        ok
//   F1 - F5         the five soft keys      0 - 9        the digit keys
//   '.'             symbol                  Backspace    backspace
//
// Held keys are not repeated: the register repeats a held key itself. A
// frame-buffer file or keypad simulator that is missing is waited for. The
// panel ends when its window is closed, or on SIGINT or SIGTERM.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/panel/frame_view.h"
#include "sim/panel/keypad_link.h"
#include "sim/support/sandbox_root.h"

namespace {

constexpr Uint32 kLookMs = 30;

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

// The keypad_sim name or code of a PC key; empty for a key that is none of
// the keypad's.
std::string keypad_key(SDL_Keycode key)
{
    switch (key) {
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "ok";
    case SDLK_F1: return "fn1";
    case SDLK_F2: return "fn2";
    case SDLK_F3: return "fn3";
    case SDLK_F4: return "fn4";
    case SDLK_F5: return "fn5";
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD: return "symbol";
    case SDLK_BACKSPACE: return "backspace";
    default: break;
    }
    if (key >= SDLK_0 && key <= SDLK_9)
        return std::to_string('0' + (key - SDLK_0));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return std::to_string('1' + (key - SDLK_KP_1));
    if (key == SDLK_KP_0)
        return std::to_string('0');
    return {};
}

int usage()
{
    std::fprintf(stderr, "usage: panel [--root DIR] [--scale 1|2] [--keypad SOCKET]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string root;
    std::string socket;
    int scale = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--root" && hasValue)
            root = argv[++i];
        else if (arg == "--scale" && hasValue)
            scale = std::atoi(argv[++i]);
        else if (arg == "--keypad" && hasValue)
            socket = argv[++i];
        else
            return usage();
    }
    root = simframe::SandboxRoot(root);
    if (root.empty() || (scale != 1 && scale != 2)) {
        std::fprintf(stderr, "panel: needs a sandbox root (--root or QV_ROOT) and a scale of 1 or 2\n");
        return usage();
    }
    if (socket.empty())
        socket = root + "/var/run/keypad_sim.sock";

    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "panel: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Window* window = SDL_CreateWindow("KD7000 panel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          panel::kWidth * scale, panel::kHeight * scale, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    // Little-endian ARGB8888 is the frame buffer's byte order: B, G, R, A.
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                        panel::kWidth, panel::kHeight)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "panel: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    panel::FrameView view(root);
    panel::KeypadLink keypad(socket);
    std::printf("panel: showing %s/dev/fb0, keys to %s\n", root.c_str(), socket.c_str());
    std::fflush(stdout);
    int light = -1;
    bool redraw = true;
    while (!g_stop) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, int(kLookMs))) {
            do {
                if (event.type == SDL_QUIT) {
                    g_stop = 1;
                } else if ((event.type == SDL_KEYDOWN && !event.key.repeat) || event.type == SDL_KEYUP) {
                    const std::string key = keypad_key(event.key.keysym.sym);
                    if (!key.empty())
                        (void)keypad.Send((event.type == SDL_KEYDOWN ? "press " : "release ") + key);
                } else if (event.type == SDL_WINDOWEVENT) {
                    redraw = true;
                }
            } while (SDL_PollEvent(&event));
        }
        if (view.Refresh())
            redraw = true;
        const int nowLight = view.Light();
        if (nowLight != light) {
            light = nowLight;
            redraw = true;
        }
        if (!redraw)
            continue;
        redraw = false;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (view.HasFrame() && light > 0) {
            SDL_UpdateTexture(texture, nullptr, view.Pixels(), panel::kWidth * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(texture, Uint8(light), Uint8(light), Uint8(light));
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
