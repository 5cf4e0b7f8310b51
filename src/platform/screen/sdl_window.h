// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop front end: an SDL2 window (landscape, resizable) showing the compositor's frames at the
// window's full pixel resolution (sharp on high-density displays). F11 switches fullscreen; the key is
// still reported.
//
// A frame goes into the window's own framebuffer (on X11 shared memory the display server reads), the
// part painted since the last one only; where SDL has no framebuffer for the window, or one of a format
// it cannot convert to, a renderer's texture with vsync. Setting SDL_FRAMEBUFFER_ACCELERATION=1 in the
// environment has SDL back the framebuffer with a GPU texture instead.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/screen/screen.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace valence::platform {

struct SdlWindowOptions {
  std::string title = "Valence";
  // The window's class (X11 WM_CLASS, Wayland app id), by which desktops match the window to its entry;
  // empty leaves SDL's default.
  std::string windowClass;
  int width = 1600;  // window size in screen points
  int height = 740;
  bool fullscreen = false;
  std::optional<int> x, y;  // where the window goes; none centres it
};

// The window's size and position when not fullscreen, in screen points.
struct WindowPlacement {
  int width = 0, height = 0, x = 0, y = 0;
};

class SdlWindow final : public Screen {
 public:
  // Throws std::runtime_error with a readable message when no window can be opened (no display, no
  // video driver).
  explicit SdlWindow(const SdlWindowOptions& options = {});
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  int PixelWidth() const override { return pixelWidth_; }
  int PixelHeight() const override { return pixelHeight_; }
  void PollEvents(std::vector<ScreenEvent>& events) override;
  void Present(const Compositor& compositor) override;
  void LendFramebuffer(Compositor& compositor) override;
  // The framebuffer's pixels a compositor was last let paint into; none when it paints its own image.
  const void* LentPixels() const { return lentPixels_; }
  bool NeedsFrame() const override { return !renderer_ && !surfaceHoldsFrame_; }
  void SetTextInput(bool active) override;
  void SetTitle(const std::string& title) override;
  // The window's own icon (X11 _NET_WM_ICON): `side` x `side` pixels, 0xAARRGGBB, alpha not premultiplied.
  void SetIcon(std::span<const std::uint32_t> pixels, int side);
  void WaitForEvents(double seconds) override;

  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return fullscreen_; }
  // Kept through fullscreen, so leaving it (or the next run) gets the window back as it was.
  WindowPlacement WindowedPlacement() const { return windowed_; }
  // Seconds between two refreshes of the display the window is on (1/60 when it does not say).
  double FramePeriod() const;

 private:
  struct Deleters {
    void operator()(SDL_Window* w) const;
    void operator()(SDL_Renderer* r) const;
    void operator()(SDL_Texture* t) const;
  };
  struct VideoSubsystem {
    explicit VideoSubsystem(const std::string& windowClass);
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  };
  void UpdatePixelSize();
  void NoteWindowedPlacement();
  Vector2 ToPixels(float windowX, float windowY) const;
  void PresentToSurface(const Compositor& compositor);
  void PresentThroughRenderer(const Compositor& compositor);
  // Shows the last frame again, for a window uncovered.
  void ShowAgain();
  // Whether `surface` is the framebuffer the last frame went into, at the size it had then.
  bool IsLastFramebuffer(const SDL_Surface* surface) const;
  // Whether `surface` is the framebuffer last lent to a compositor, as it was then.
  bool IsLentFramebuffer(const SDL_Surface* surface) const;

  VideoSubsystem video_;
  std::unique_ptr<SDL_Window, Deleters> window_;
  std::unique_ptr<SDL_Renderer, Deleters> renderer_;  // none when frames go to the window's framebuffer
  std::unique_ptr<SDL_Texture, Deleters> texture_;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  // The window's framebuffer as the last frame found it (SDL's, made anew when the window's size
  // changes), and whether it holds that frame whole.
  const SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool surfaceHoldsFrame_ = false;
  std::uint64_t uploadedFrame_ = 0;  // the compositor's painted frame the texture or framebuffer holds
  // The framebuffer a compositor was last let paint into (its pixels), none when it paints its own.
  const SDL_Surface* lentSurface_ = nullptr;
  const void* lentPixels_ = nullptr;
  int lentWidth_ = 0;
  int lentHeight_ = 0;
  int pixelWidth_ = 1;
  int pixelHeight_ = 1;
  bool fullscreen_ = false;
  bool mouseDown_ = false;
  WindowPlacement windowed_;
};

}  // namespace valence::platform
