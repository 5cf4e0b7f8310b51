// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui_raycast.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace valence::platform {
namespace {

// Walks the tree depth first, testing a node before its children, so each later hit replaces the
// earlier one.
struct Raycast {
  Vector2 point;
  UiNode* hit = nullptr;
  std::vector<const UiNode*> clipRects;  // viewports announced by scroll views above the current node

  void Visit(UiNode& node, bool underCanvas) {
    // Returning here drops the whole subtree, as a disabled canvas does below.
    if (!node.ActiveSelf()) return;
    if (const Canvas* canvas = node.canvas()) {
      if (!canvas->enabled) return;
      underCanvas = true;
    }
    // A node clips when a scroll view above named it as viewport, or when it is a scroll view
    // without one.
    const bool clipsChildren =
        std::find(clipRects.begin(), clipRects.end(), &node) != clipRects.end() ||
        (node.scrollView() && !node.scrollView()->viewport);
    const bool inside = ContainsRootPoint(node, point);
    if (underCanvas && inside && IsRaycastTarget(node)) hit = &node;
    // Only clipping nodes end the walk; children of other nodes may reach outside their parent and
    // still be hit.
    if (clipsChildren && !inside) return;

    const std::size_t announced = clipRects.size();
    if (const ScrollView* view = node.scrollView(); view && view->viewport) clipRects.push_back(view->viewport);
    for (const auto& child : node.Children()) Visit(*child, underCanvas);
    // Forgets this node's viewport so that it does not affect siblings.
    clipRects.resize(announced);
  }
};

}  // namespace

bool ContainsRootPoint(const UiNode& node, Vector2 rootPos) {
  const Affine world = node.WorldMatrix();
  const float det = world.a * world.d - world.b * world.c;
  // Written as a negated comparison so that a NaN determinant is refused too.
  if (!(std::fabs(det) > 1e-12f)) return false;
  // Testing in the node's own space keeps the rectangle upright however the node is turned.
  return node.LocalRect().Contains(world.Inverse().Apply(rootPos));
}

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
