// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Virtual displays for tests that open real windows.
//
//   VirtualScreen screen(640, 480);            // an X server of this test's own, started and ready
//   setenv("DISPLAY", screen.Display().c_str(), 1);
//   ... open a window, show a frame ...
//   ScreenImage now = screen.Read();            // what the server shows at this moment
//   EXPECT_EQ(now.At(10, 20), (Pixel{...}));
//
// The server keeps its screen in a file (Xvfb's -fbdir, in the XWD format), so what it shows is read back
// without any other tool. It is ended, and its file removed, when the VirtualScreen goes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/compositor.h"

namespace valence::testing {

// The start of a shell command that runs the rest under a virtual display of its own. Tests that run at
// the same time would race for the first free display number when all start from the same one, so each
// shell starts its search from a number of its own process id.
inline std::string XvfbRunCommand() { return "xvfb-run -a -n $((100 + $$ % 5000))"; }

// The screen of a virtual display as it was read, 24-bit colour.
struct ScreenImage {
  int width = 0, height = 0;
  std::vector<platform::Pixel> pixels;  // rows from the top
  // Opaque; transparent black outside the screen.
  platform::Pixel At(int x, int y) const;
};

class VirtualScreen {
 public:
  // Starts Xvfb on a display number it picks itself, so tests may run at the same time. Throws
  // std::runtime_error when it cannot be started.
  VirtualScreen(int width, int height);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  // The value for DISPLAY, ":N".
  const std::string& Display() const { return display_; }
  ScreenImage Read() const;

 private:
  void Stop();

  int pid_ = -1;
  std::string folder_;
  std::string display_;
};

}  // namespace valence::testing
