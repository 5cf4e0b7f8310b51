// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps the HUD (the corner buttons, the quiz's score and timer, whatever stands along the screen's edges)
// at the screen's safe edges, while the menus keep their centred band (1080 units high, centred on a
// screen taller than that: 4:3, 16:10, upright). The safe edges are the root's own edges less the
// system's insets (a camera cutout, a gesture bar: the page learns them from the browser); a window has
// none, so there the HUD stands on the window's real edges.
//
//   SafeAreaFitter fitter;
//   fitter.AddCanvas(sharedButtons);            // a canvas that is HUD throughout: it takes the safe rectangle
//   fitter.AddEdgeObject(languageButton);       // one HUD object on a canvas of the band
//   fitter.Fit(bandInset, SafeEdgesInUnits(device.safeInsets, pixelsPerUnit));   // on every new size or inset
//
// An edge object keeps, from the safe rectangle, the offsets it was authored with from the band: it is
// recorded when added, so it must be added before the first Fit.
//
//   fitter.AddClearContent(quizTable, tableArea, {backButton, scoreBackdrop});   // content the HUD moves towards
//
// Content of the band that the HUD comes onto when the insets push it inwards (at 16:9 and 16:10 the quiz
// table fills the width) shrinks about its pivot just enough that each of those HUD objects keeps from its
// area the gap the layout check keeps between buttons, or the lesser gap it stands at without insets; an
// object on it even then is not counted. Without insets, and wherever the HUD has room, it keeps scale 1.

#include <span>
#include <vector>

#include "platform/device/device_info.h"
#include "platform/scene/ui_node.h"

namespace valence {

// The safe rectangle's distance from each edge of the root, in reference units.
struct SafeEdges {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Insets in screen pixels as reference units; negative or unknown insets count as none.
SafeEdges SafeEdgesInUnits(const platform::ScreenInsets& pixels, float pixelsPerUnit);

// How far the point at `anchor` (fractions of a rectangle, y up) moves when it is taken from the band (the
// root less `bandInset` at the top and the bottom) to the same fractions of the safe rectangle.
platform::Vector2 PinShift(platform::Vector2 anchor, float bandInset, const SafeEdges& safe);

// The clear gap between a HUD object and content, reference units (the layout check's between buttons).
inline constexpr float kHudClearGap = 48;

// A HUD object's rectangle (root space) where it stands without insets and where it stands now.
struct HudPlacement {
  platform::Rect bare, now;
};

// The largest scale in [least, 1] for `area` (root space) scaled about `pivot` at which every object keeps
// kHudClearGap from it, or the lesser distance it has when bare; an object touching the area when bare
// sets no bound.
float ClearScale(platform::Rect area, platform::Vector2 pivot, std::span<const HudPlacement> hud, float least = 0.5f);

class SafeAreaFitter {
 public:
  void AddCanvas(platform::UiNode& canvas) { canvases_.push_back(&canvas); }
  void AddEdgeObject(platform::UiNode& node) {
    edgeObjects_.push_back({&node, node.OffsetMin(), node.OffsetMax()});
  }
  // `area`: the content's extent in its own units, relative to its pivot (the quiz table at its largest).
  void AddClearContent(platform::UiNode& content, platform::Rect area, std::vector<const platform::UiNode*> hud) {
    clearContent_.push_back({&content, area, std::move(hud)});
  }
  void Fit(float bandInset, const SafeEdges& safe) const;

 private:
  struct EdgeObject {
    platform::UiNode* node;
    platform::Vector2 offsetMin, offsetMax;  // as authored, from its anchors on the band
  };
  struct ClearContent {
    platform::UiNode* node;
    platform::Rect area;
    std::vector<const platform::UiNode*> hud;
  };
  void Place(float bandInset, const SafeEdges& safe) const;
  std::vector<platform::UiNode*> canvases_;
  std::vector<EdgeObject> edgeObjects_;
  std::vector<ClearContent> clearContent_;
};

}  // namespace valence
