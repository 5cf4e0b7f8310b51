// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finding what a finger touches: the last drawn raycast target under a point of root space.

#include "platform/geometry.h"
#include "platform/ui_node.h"

namespace valence::platform {

// Whether the point (root space) lies inside the node's rectangle, turned and scaled as drawn.
// A node scaled to nothing contains no point.
bool ContainsRootPoint(const UiNode& node, Vector2 rootPos);

// An enabled image with raycastTarget, or an enabled label with raycastTarget.
bool IsRaycastTarget(const UiNode& node);

// The topmost raycast target under the point: active in hierarchy, under an enabled canvas (every canvas
// on the way down must be enabled), inside the viewports of the scroll views it sits in. Later in tree
// order is drawn later, so the last hit wins. Null when nothing is hit.
UiNode* RaycastTopmost(UiNode& root, Vector2 rootPos);

}  // namespace valence::platform
