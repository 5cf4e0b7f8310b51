// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small UI scenes built in code for the input tests: a 1920 x 1080 root with one canvas stretched over it,
// and boxes placed by their centre in root space.

#include <string>
#include <vector>

#include "platform/input/event_system.h"
#include "platform/scene/ui_node.h"

namespace valence::platform::testing {

inline UiNode& Box(UiNode& parent, const char* name, Vector2 center, Vector2 size) {
  UiNode& node = parent.CreateChild(name);
  node.SetAnchors({0, 0}, {0, 0});
  node.pivot = {0.5f, 0.5f};
  node.anchoredPosition = center;
  node.sizeDelta = size;
  return node;
}

inline UiNode& ButtonBox(UiNode& parent, const char* name, Vector2 center, Vector2 size, int* clicks) {
  UiNode& node = Box(parent, name, center, size);
  node.AddImage();
  node.AddButton().AddListener([clicks] { ++*clicks; });
  return node;
}

struct Scene {
  static constexpr float kScale = 0.5f;  // a 960 x 540 pixel window
  UiNode root{"root"};
  UiNode& canvas;
  EventSystem events;

  Scene() : canvas(MakeCanvas(root)), events(root, kScale) {}

  static UiNode& MakeCanvas(UiNode& root) {
    root.sizeDelta = {1920, 1080};
    UiNode& c = root.CreateChild("Canvas");
    c.AddCanvas();
    c.Stretch();
    return c;
  }

  // Root space to screen pixels, origin top left.
  static Vector2 Px(Vector2 rootPos) { return {rootPos.x * kScale, (1080 - rootPos.y) * kScale}; }

  UiNode* Tap(Vector2 rootPos) {
    events.PointerDown(Px(rootPos));
    return events.PointerUp(Px(rootPos));
  }
};

// A horizontal scroll view 1000 x 400 at the centre, its content three views wide (anchored position x
// may go from -1000 to 1000), a button on the middle of the content.
struct ScrollScene : Scene {
  int clicks = 0;
  UiNode& view;
  UiNode& content;
  UiNode& button;
  std::vector<std::string> notes;

  ScrollScene()
      : view(Box(canvas, "View", {960, 540}, {1000, 400})),
        content(Box(view, "Content", {500, 200}, {3000, 400})),
        button(ButtonBox(content, "Page2", {1500, 200}, {300, 100}, &clicks)) {
    view.AddImage();
    ScrollView& sv = view.AddScrollView();
    sv.content = &content;
    sv.vertical = false;
    // Content centred on its anchor; the view's own centre is its pivot.
    content.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    content.anchoredPosition = {0, 0};
    sv.onBeginDrag.push_back([this](Vector2 p) { notes.push_back("begin " + Text(p)); });
    sv.onDrag.push_back([this](Vector2 p) { notes.push_back("drag " + Text(p)); });
    sv.onEndDrag.push_back([this](Vector2 p) { notes.push_back("end " + Text(p)); });
  }
  static std::string Text(Vector2 p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
};

}  // namespace valence::platform::testing
