// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finding what a finger touches: the last drawn raycast target under a point of root space.

#include "platform/core/geometry.h"
#include "platform/scene/ui_node.h"

namespace valence::platform {

// Whether the point (root space) lies inside the node's rectangle, turned and scaled as drawn.
// A node scaled to nothing contains no point.
bool ContainsRootPoint(const UiNode& node, Vector2 rootPos);

// The local rectangle that takes presses: the node's own, grown on each side by its button's hit margin.
Rect HitRect(const UiNode& node);
// The hit rectangle's bounds in root space, as WorldBounds gives the drawn one's.
Rect HitBounds(const UiNode& node);
// Whether the point (root space) lies inside the node's hit rectangle, turned and scaled as drawn.
bool InHitArea(const UiNode& node, Vector2 rootPos);

// An enabled image with raycastTarget, or an enabled label with raycastTarget.
bool IsRaycastTarget(const UiNode& node);

// The topmost raycast target under the point: active in hierarchy, under an enabled canvas (every canvas
// on the way down must be enabled), inside the viewports of the scroll views it sits in, with a button's
// hit margin counted. Later in tree order is drawn later, so the last hit wins. Null when nothing is hit.
UiNode* RaycastTopmost(UiNode& root, Vector2 rootPos);

}  // namespace valence::platform
