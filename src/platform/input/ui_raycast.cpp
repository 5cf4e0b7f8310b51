// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/ui_raycast.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace valence::platform {
namespace {

// One depth-first walk: a node is tested before its children and a later hit overwrites `hit`, so
// the last drawn target remains. `clipRects` is used as a stack along the current path.
struct Raycast {
  Vector2 point;
  UiNode* hit = nullptr;
  std::vector<const UiNode*> clipRects;  // viewports announced by scroll views above the current node

  void Visit(UiNode& node, bool underCanvas) {
    if (!node.ActiveSelf()) return;
    if (const Canvas* canvas = node.canvas()) {
      if (!canvas->enabled) return;
      underCanvas = true;
    }
    const bool clipsChildren =
        std::find(clipRects.begin(), clipRects.end(), &node) != clipRects.end() ||
        (node.scrollView() && !node.scrollView()->viewport);
    // Clipping goes by the plain rectangle, the hit by the one with the button's margin. A press
    // in the margin can therefore hit a clipping node without reaching its children.
    const bool inside = ContainsRootPoint(node, point);
    if (underCanvas && IsRaycastTarget(node) && InHitArea(node, point)) hit = &node;
    if (clipsChildren && !inside) return;

    const std::size_t announced = clipRects.size();
    if (const ScrollView* view = node.scrollView(); view && view->viewport) clipRects.push_back(view->viewport);
    for (const auto& child : node.Children()) Visit(*child, underCanvas);
    // Drops the viewport announced here, so that it does not stay listed for nodes visited after
    // this subtree.
    clipRects.resize(announced);
  }
};

// Whether the point (root space) lies in `local`, a rectangle of the node's own space.
bool LocalContains(const UiNode& node, const Rect& local, Vector2 rootPos) {
  const Affine world = node.WorldMatrix();
  const float det = world.a * world.d - world.b * world.c;
  // A determinant this close to zero gives no usable inverse; the negated comparison also rejects
  // NaN.
  if (!(std::fabs(det) > 1e-12f)) return false;
  return local.Contains(world.Inverse().Apply(rootPos));
}

}  // namespace

bool ContainsRootPoint(const UiNode& node, Vector2 rootPos) { return LocalContains(node, node.LocalRect(), rootPos); }

Rect HitRect(const UiNode& node) {
  Rect r = node.LocalRect();
  if (const Button* button = node.button()) {
    // Negative margins count as 0. A 100 by 40 button with margin (10, 5) takes presses over 120
    // by 50, its corner moved by (-10, -5).
    const Vector2 m{std::max(button->hitMargin.x, 0.0f), std::max(button->hitMargin.y, 0.0f)};
    r = {r.x - m.x, r.y - m.y, r.width + 2 * m.x, r.height + 2 * m.y};
  }
  return r;
}

Rect HitBounds(const UiNode& node) {
  const Affine m = node.WorldMatrix();
  const Rect r = HitRect(node);
  const Vector2 corners[] = {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.Max()), m.Apply({r.x, r.y + r.height})};
  // For a turned node this box is larger than the area InHitArea accepts: a 100 by 100 square
  // turned 45 degrees gets about 141 by 141.
  Vector2 lo = corners[0], hi = corners[0];
  for (const Vector2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool InHitArea(const UiNode& node, Vector2 rootPos) { return LocalContains(node, HitRect(node), rootPos); }

bool IsRaycastTarget(const UiNode& node) {
  if (const Image* image = node.image(); image && image->enabled && image->raycastTarget) return true;
  if (const TextLabel* label = node.label(); label && label->enabled && label->raycastTarget) return true;
  return false;
}

UiNode* RaycastTopmost(UiNode& root, Vector2 rootPos) {
  Raycast raycast{rootPos, nullptr, {}};
  raycast.Visit(root, false);
  return raycast.hit;
}

}  // namespace valence::platform
