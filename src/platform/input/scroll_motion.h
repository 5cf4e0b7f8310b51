// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a scroll view's content moves: following a drag (with a rubber band past its bounds), gliding
// on after release (inertia) and springing back into its bounds (elastic return).
// Positions and velocities are the content's anchored position, in its parent's space.

#include "platform/core/geometry.h"
#include "platform/scene/ui_node.h"

namespace valence::platform {

// The shift of the content's anchored position that brings it back inside the view, if the content were
// moved by `delta`; zero on an axis the view does not scroll. Content smaller than the view must stay
// inside it; larger content must cover it.
Vector2 ContentOverflow(const UiNode& view, Vector2 delta);

// Places the content at `start` plus the pointer's movement (root space) on the axes the view scrolls.
// Past the bounds an elastic view lets the content follow less and less; a non-elastic one clamps it.
void DragContentTo(UiNode& view, Vector2 start, Vector2 pointerDelta);

// While dragging: blends the velocity toward the content's movement since the last frame.
void TrackDragVelocity(UiNode& view, Vector2 previousPosition, float dt);

// After release: inertia (velocity *= decelerationRate^dt) and the elastic return (a critically damped
// spring reaching its bounds in about `elasticity` seconds). Velocities below one unit per second stop.
void StepReleasedScrollView(UiNode& view, float dt);

// A critically damped approach of `current` to `target`; `velocity` carries over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// How far content follows when pulled `overStretch` past its bounds in a view `viewSize` long.
float RubberDelta(float overStretch, float viewSize);

}  // namespace valence::platform
