// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/sdl_window.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <langinfo.h>
#include <stdexcept>

#include "platform/draw/compositor.h"

namespace valence::platform {
namespace {

bool HasEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::runtime_error SdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

ScreenKey KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return ScreenKey::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ScreenKey::Return;
    case SDLK_BACKSPACE: return ScreenKey::Backspace;
    case SDLK_F11: return ScreenKey::F11;
    case SDLK_LEFT: return ScreenKey::Left;
    case SDLK_RIGHT: return ScreenKey::Right;
    case SDLK_TAB: return ScreenKey::Tab;
    case SDLK_SPACE: return ScreenKey::Space;
    default: break;
  }
  if (code >= SDLK_1 && code <= SDLK_9) return static_cast<ScreenKey>(static_cast<int>(ScreenKey::Digit1) + (code - SDLK_1));
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
    return static_cast<ScreenKey>(static_cast<int>(ScreenKey::Digit1) + (code - SDLK_KP_1));
  }
  return ScreenKey::Other;
}

// Cairo's ARGB32 is a native-endian 32-bit word, which is what SDL calls ARGB8888; XRGB8888 (SDL's
// RGB888) takes the same words and ignores their alpha.
bool TakesFramesAsTheyAre(Uint32 format) {
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// Whether frames can go into this framebuffer: as they are, or converted pixel by pixel.
bool CanShowFramesIn(const SDL_Surface* surface) {
  if (!surface) return false;
  const Uint32 format = surface->format->format;
  if (TakesFramesAsTheyAre(format)) return true;
  const Uint32 grey = 0xff808080;
  Uint32 converted[2] = {};
  return SDL_BYTESPERPIXEL(format) <= 4 &&
         SDL_ConvertPixels(1, 1, SDL_PIXELFORMAT_ARGB8888, &grey, 4, format, converted, sizeof converted) == 0;
}

// The parts of the frame that a copy holding painted frame `held` lacks: what the last Draw painted when
// it follows `held` directly, all of it otherwise.
std::vector<SDL_Rect> PartsToCopy(const Compositor& compositor, bool holdsEarlierFrame, std::uint64_t held) {
  std::vector<SDL_Rect> parts;
  if (holdsEarlierFrame && compositor.PaintedFrames() == held + 1 && !compositor.DamagedBoxes().empty()) {
    for (const PixelBox& b : compositor.DamagedBoxes()) parts.push_back({b.x, b.y, b.width, b.height});
    return parts;
  }
  parts.push_back({0, 0, compositor.Width(), compositor.Height()});
  return parts;
}

}  // namespace

void SdlWindow::Deleters::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
void SdlWindow::Deleters::operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
void SdlWindow::Deleters::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

SdlWindow::VideoSubsystem::VideoSubsystem(const std::string& windowClass) {
  // The window system takes a title with letters past ASCII only in a UTF-8 character set: the user's
  // own, or the plain UTF-8 one when theirs is not.
  std::setlocale(LC_CTYPE, "");
  if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!HasEnv("SDL_VIDEODRIVER") && !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) {
    throw std::runtime_error(
        "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless, "
        "or set SDL_VIDEODRIVER");
  }
  // SDL reads the class from the environment when the video system starts; a class the user set wins.
  if (!windowClass.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlError("cannot start the video system");
}

SdlWindow::VideoSubsystem::~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

SdlWindow::SdlWindow(const SdlWindowOptions& options) : video_(options.windowClass), fullscreen_(options.fullscreen) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The frame is a picture the CPU drew, so the window's framebuffer shows it with one copy of the part
  // that changed (on X11 into shared memory the display server reads). A renderer adds an upload into a
  // texture, a draw of it and a swap; with no GPU, a software GL does those on the CPU as well, at many
  // times the cost of the copy (three quarters of a core for the moving title on a virtual display).
  // With a GPU its only gain would be vsync, and the frame loop keeps the display's pace by itself. SDL
  // backs the framebuffer with a renderer too unless told not to; a setting in the environment wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const bool placed = options.x && options.y;
  window_.reset(SDL_CreateWindow(options.title.c_str(), placed ? *options.x : SDL_WINDOWPOS_CENTERED,
                                 placed ? *options.y : SDL_WINDOWPOS_CENTERED, std::max(options.width, 64),
                                 std::max(options.height, 64), flags));
  if (!window_) throw SdlError("cannot open a window");
  // SDL's own Wayland video has no framebuffer for a window.
  if (!CanShowFramesIn(SDL_GetWindowSurface(window_.get()))) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) throw SdlError("cannot create a renderer for the window");
  }
  UpdatePixelSize();
  windowed_ = {std::max(options.width, 64), std::max(options.height, 64), placed ? *options.x : 0, placed ? *options.y : 0};
  NoteWindowedPlacement();
}

void SdlWindow::NoteWindowedPlacement() {
  if (fullscreen_) return;
  SDL_GetWindowSize(window_.get(), &windowed_.width, &windowed_.height);
  SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
}

SdlWindow::~SdlWindow() = default;

void SdlWindow::UpdatePixelSize() {
  int w = 0, h = 0;
  if (!renderer_) {
    // Frames fill the framebuffer pixel for pixel, whatever its size says of the window's.
    if (const SDL_Surface* surface = SDL_GetWindowSurface(window_.get())) {
      w = surface->w;
      h = surface->h;
    } else {
      SDL_GetWindowSizeInPixels(window_.get(), &w, &h);
    }
  } else if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 || h <= 0) {
    SDL_GetWindowSize(window_.get(), &w, &h);
  }
  pixelWidth_ = std::max(w, 1);
  pixelHeight_ = std::max(h, 1);
}

Vector2 SdlWindow::ToPixels(float windowX, float windowY) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  const float sx = w > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(w) : 1.0f;
  const float sy = h > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(h) : 1.0f;
  return {windowX * sx, windowY * sy};
}

double SdlWindow::FramePeriod() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 1.0 / 60;
  return 1.0 / mode.refresh_rate;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen) NoteWindowedPlacement();
  if (SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = fullscreen;
  }
  UpdatePixelSize();
}

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_.get(), title.c_str()); }

void SdlWindow::SetIcon(std::span<const std::uint32_t> pixels, int side) {
  if (side <= 0 || pixels.size() != static_cast<std::size_t>(side) * static_cast<std::size_t>(side)) return;
  // SDL copies the pixels into the window's property; the surface only lends them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), side, side, 32,
                                                         side * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window_.get(), icon);
  SDL_FreeSurface(icon);
}

void SdlWindow::WaitForEvents(double seconds) {
  if (!(seconds > 0)) return;
  // Whole milliseconds, rounded up: waking a little early would only wait again.
  const double ms = std::ceil(std::min(seconds, 3600.0) * 1000);
  SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

void SdlWindow::SetTextInput(bool active) {
  if (active) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void SdlWindow::PollEvents(std::vector<ScreenEvent>& events) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ScreenEvent out;
    switch (e.type) {
      case SDL_QUIT:
        out.kind = ScreenEventKind::Quit;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MOVED) NoteWindowedPlacement();
        // Unchanged frames are not presented: a window uncovered shows the last one again.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) ShowAgain();
        if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) continue;
        // SDL makes the framebuffer anew at the new size, empty.
        surfaceHoldsFrame_ = false;
        NoteWindowedPlacement();
        UpdatePixelSize();
        out.kind = ScreenEventKind::Resize;
        out.width = pixelWidth_;
        out.height = pixelHeight_;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_X1) {
          // The mouse's back button acts as a key.
          if (e.type == SDL_MOUSEBUTTONUP) continue;
          out.kind = ScreenEventKind::KeyDown;
          out.key = ScreenKey::Back;
          break;
        }
        // Touches arrive as finger events; the mouse copies SDL makes of them would count twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) continue;
        mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        out.kind = mouseDown_ ? ScreenEventKind::PointerDown : ScreenEventKind::PointerUp;
        out.position = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
        out.kind = ScreenEventKind::PointerMove;
        out.position = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        out.pressed = mouseDown_;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        out.kind = e.type == SDL_FINGERDOWN ? ScreenEventKind::PointerDown
                   : e.type == SDL_FINGERUP ? ScreenEventKind::PointerUp
                                            : ScreenEventKind::PointerMove;
        out.position = {e.tfinger.x * static_cast<float>(pixelWidth_), e.tfinger.y * static_cast<float>(pixelHeight_)};
        out.pointer = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
        out.pressed = e.type != SDL_FINGERUP;
        break;
      case SDL_KEYDOWN:
        out.kind = ScreenEventKind::KeyDown;
        out.key = KeyOf(e.key.keysym.sym);
        out.repeat = e.key.repeat != 0;
        out.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        if (out.key == ScreenKey::F11 && !out.repeat) SetFullscreen(!fullscreen_);
        break;
      case SDL_TEXTINPUT:
        out.kind = ScreenEventKind::TextInput;
        out.text = e.text.text;
        break;
      case SDL_TEXTEDITING:
        out.kind = ScreenEventKind::TextEditing;
        out.text = e.edit.text;
        break;
      default: continue;
    }
    events.push_back(std::move(out));
  }
}

void SdlWindow::Present(const Compositor& compositor) {
  cairo_surface_flush(compositor.Surface());
  if (renderer_) PresentThroughRenderer(compositor);
  else PresentToSurface(compositor);
}

void SdlWindow::LendFramebuffer(Compositor& compositor) {
  SDL_Surface* surface = renderer_ ? nullptr : SDL_GetWindowSurface(window_.get());
  const bool fits = surface && TakesFramesAsTheyAre(surface->format->format) && !SDL_MUSTLOCK(surface) &&
                    surface->w == compositor.Width() && surface->h == compositor.Height();
  const bool same = fits && surface == lentSurface_ && surface->pixels == lentPixels_ && surface->w == lentWidth_ &&
                    surface->h == lentHeight_;
  // A framebuffer made anew holds nothing of the last frame, even where it has the old one's address.
  if (!same) compositor.PaintInto(nullptr, 0);
  lentSurface_ = fits ? surface : nullptr;
  lentPixels_ = fits ? surface->pixels : nullptr;
  lentWidth_ = fits ? surface->w : 0;
  lentHeight_ = fits ? surface->h : 0;
  if (fits) compositor.PaintInto(static_cast<std::uint8_t*>(surface->pixels), surface->pitch);
}

void SdlWindow::PresentToSurface(const Compositor& compositor) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface) {
    surfaceHoldsFrame_ = false;
    return;
  }
  // Painted into a framebuffer that has gone since (LendFramebuffer was not asked again): nothing to show.
  if (lentPixels_ != nullptr && compositor.Pixels() == lentPixels_ && !IsLentFramebuffer(surface)) {
    surfaceHoldsFrame_ = false;
    return;
  }
  // Painted where it is shown from: only the parts to show are named.
  const bool inPlace = compositor.Pixels() == surface->pixels;
  if (!IsLastFramebuffer(surface)) surfaceHoldsFrame_ = false;
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  const std::vector<SDL_Rect> fresh = PartsToCopy(compositor, surfaceHoldsFrame_, uploadedFrame_);
  uploadedFrame_ = compositor.PaintedFrames();
  surfaceHoldsFrame_ = false;
  // A frame drawn before the window's size changed fills what the two share; the next one, drawn at the
  // new size, fills it all.
  const bool fits = compositor.Width() == surface->w && compositor.Height() == surface->h;
  const SDL_Rect shared{0, 0, std::min(compositor.Width(), surface->w), std::min(compositor.Height(), surface->h)};
  const Uint32 format = surface->format->format;
  std::vector<SDL_Rect> copied;
  for (const SDL_Rect& box : fresh) {
    SDL_Rect part;
    if (!SDL_IntersectRect(&box, &shared, &part)) continue;
    const std::uint8_t* from = compositor.Pixels() + static_cast<std::ptrdiff_t>(part.y) * compositor.Stride() +
                               static_cast<std::ptrdiff_t>(part.x) * 4;
    std::uint8_t* to = static_cast<std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(part.y) * surface->pitch +
                       static_cast<std::ptrdiff_t>(part.x) * SDL_BYTESPERPIXEL(format);
    if (!inPlace && TakesFramesAsTheyAre(format)) {
      for (int row = 0; row < part.h; ++row) {
        std::memcpy(to + static_cast<std::ptrdiff_t>(row) * surface->pitch,
                    from + static_cast<std::ptrdiff_t>(row) * compositor.Stride(), static_cast<std::size_t>(part.w) * 4);
      }
    } else if (!inPlace && SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_ARGB8888, from, compositor.Stride(), format,
                                             to, surface->pitch) != 0) {
      return;
    }
    copied.push_back(part);
  }
  if (copied.empty()) return;
  if (SDL_UpdateWindowSurfaceRects(window_.get(), copied.data(), static_cast<int>(copied.size())) == 0) {
    surfaceHoldsFrame_ = fits;
  }
}

void SdlWindow::PresentThroughRenderer(const Compositor& compositor) {
  const int w = compositor.Width(), h = compositor.Height();
  bool whole = false;
  if (!texture_ || w != textureWidth_ || h != textureHeight_) {
    whole = true;
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!texture_) throw SdlError("cannot create the frame texture");
    // The frame is drawn at the window's own pixel size, so it is copied one to one: filtering would
    // only cost time (a third of a software renderer's frame).
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    textureWidth_ = w;
    textureHeight_ = h;
  }
  // The texture holds the frame before this one: only the part painted since needs uploading.
  for (const SDL_Rect& part : PartsToCopy(compositor, !whole, uploadedFrame_)) {
    const std::uint8_t* first = compositor.Pixels() + static_cast<std::ptrdiff_t>(part.y) * compositor.Stride() +
                                static_cast<std::ptrdiff_t>(part.x) * 4;
    SDL_UpdateTexture(texture_.get(), &part, first, compositor.Stride());
  }
  uploadedFrame_ = compositor.PaintedFrames();
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

void SdlWindow::ShowAgain() {
  if (renderer_) {
    if (!texture_) return;
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
    return;
  }
  // Only the framebuffer the last frame filled: a new one (the window resized meanwhile) is empty.
  if (!surfaceHoldsFrame_) return;
  if (IsLastFramebuffer(SDL_GetWindowSurface(window_.get()))) SDL_UpdateWindowSurface(window_.get());
}

bool SdlWindow::IsLentFramebuffer(const SDL_Surface* surface) const {
  return surface && surface == lentSurface_ && surface->pixels == lentPixels_ && surface->w == lentWidth_ &&
         surface->h == lentHeight_;
}

bool SdlWindow::IsLastFramebuffer(const SDL_Surface* surface) const {
  return surface && surface == surface_ && surface->w == surfaceWidth_ && surface->h == surfaceHeight_;
}

}  // namespace valence::platform
