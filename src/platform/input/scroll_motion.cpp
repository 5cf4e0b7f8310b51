// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/scroll_motion.h"

#include <algorithm>
#include <cmath>

namespace valence::platform {
namespace {

// Below this an overflow counts as none, so a spring that has all but arrived lets go.
constexpr float kOverflowEpsilon = 1e-3f;
// Exponential decay never reaches zero by itself. Zeroing a slower axis lets
// StepReleasedScrollView return early once the content rests.
constexpr float kStopSpeed = 1;

struct Bounds {
  Vector2 min, max;
};

// All four corners are transformed because a rotation or a negative scale can make a different one
// the smallest or largest on an axis.
Bounds CornersBounds(const Affine& m, const Rect& r) {
  const Vector2 corners[] = {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.Max()),
                             m.Apply({r.x, r.y + r.height})};
  Bounds b{corners[0], corners[0]};
  for (const Vector2& c : corners) {
    b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
    b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
  }
  return b;
}

const UiNode& ViewRect(const UiNode& view) {
  const ScrollView* sv = view.scrollView();
  return sv && sv->viewport ? *sv->viewport : view;
}

// The view's visible rectangle in the space of the content's parent.
Bounds ViewBounds(const UiNode& view, const UiNode& content) {
  const UiNode& rect = ViewRect(view);
  const Affine toParent = content.Parent() ? content.Parent()->WorldMatrix().Inverse() * rect.WorldMatrix()
                                           : rect.WorldMatrix();
  return CornersBounds(toParent, rect.LocalRect());
}

Bounds ContentBounds(const UiNode& content) { return CornersBounds(content.LocalMatrix(), content.LocalRect()); }

// The shift for one axis. Content shorter than the view is first widened to the view's length
// about its pivot, so the pivot decides which edge it rests on. Content from 20 to 80 in a view
// from 0 to 100 gives -20 with pivot 0 (widened to 20..120) and +20 with pivot 1 (widened to
// -20..80).
float AxisOverflow(float min, float max, float viewMin, float viewMax, float pivot) {
  const float size = max - min;
  const float viewSize = viewMax - viewMin;
  if (size < viewSize) {
    const float grow = viewSize - size;
    min -= grow * pivot;
    max += grow * (1 - pivot);
  }
  if (min > viewMin) return viewMin - min;
  if (max < viewMax) return viewMax - max;
  return 0;
}

}  // namespace

Vector2 ContentOverflow(const UiNode& view, Vector2 delta) {
  const ScrollView* sv = view.scrollView();
  if (!sv || !sv->content) return {};
  const UiNode& content = *sv->content;
  const Bounds viewBounds = ViewBounds(view, content);
  const Bounds contentBounds = ContentBounds(content);
  Vector2 offset;
  if (sv->horizontal) {
    offset.x = AxisOverflow(contentBounds.min.x + delta.x, contentBounds.max.x + delta.x, viewBounds.min.x,
                            viewBounds.max.x, content.pivot.x);
  }
  if (sv->vertical) {
    offset.y = AxisOverflow(contentBounds.min.y + delta.y, contentBounds.max.y + delta.y, viewBounds.min.y,
                            viewBounds.max.y, content.pivot.y);
  }
  if (std::fabs(offset.x) < kOverflowEpsilon) offset.x = 0;
  if (std::fabs(offset.y) < kOverflowEpsilon) offset.y = 0;
  return offset;
}

// The result levels off towards `viewSize`: in a view 100 long, a pull of 100 gives (1 - 1/1.55) *
// 100, about 35.5. The sign follows `overStretch`.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0 || overStretch == 0) return 0;
  const float pulled = (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize;
  return overStretch > 0 ? pulled : -pulled;
}

void DragContentTo(UiNode& view, Vector2 start, Vector2 pointerDelta) {
  ScrollView* sv = view.scrollView();
  if (!sv || !sv->content) return;
  UiNode& content = *sv->content;
  const Affine parentWorld = content.Parent() ? content.Parent()->WorldMatrix() : Affine{};
  // A movement has no origin, so only the linear part applies; the inverse turns root units into
  // those of a scaled or rotated parent.
  const Vector2 localDelta = parentWorld.Inverse().ApplyLinear(pointerDelta);
  const Vector2 current = content.anchoredPosition;
  Vector2 position = current;
  if (sv->horizontal) position.x = start.x + localDelta.x;
  if (sv->vertical) position.y = start.y + localDelta.y;

  // ContentOverflow measures from where the content is now, so it needs the difference from
  // `current`. The position itself is rebuilt from `start` on each call, which keeps the band's
  // pull from building up.
  const Vector2 offset = ContentOverflow(view, position - current);
  position = position + offset;
  // The position now sits on the bound, and subtracting the band lets it out again: an offset of
  // -100 in a view 100 long leaves the content about 35.5 past the bound.
  if (sv->elastic) {
    const Bounds viewBounds = ViewBounds(view, content);
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds.max.x - viewBounds.min.x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds.max.y - viewBounds.min.y);
  }
  content.anchoredPosition = position;
}

void TrackDragVelocity(UiNode& view, Vector2 previousPosition, float dt) {
  ScrollView* sv = view.scrollView();
  if (!sv || !sv->content || !sv->inertia || !(dt > 0)) return;
  const Vector2 moved = (sv->content->anchoredPosition - previousPosition) * (1 / dt);
  // At 60 frames per second each frame takes about a sixth of the difference, which evens out
  // jerky movement. From 0.1 seconds up, the new speed replaces the old one.
  const float blend = std::min(dt * 10, 1.0f);
  sv->velocity = sv->velocity + (moved - sv->velocity) * blend;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // The polynomial approximates e^x, so for a positive `dt` the factor stays between 0 and 1
  // however long the frame is.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

void StepReleasedScrollView(UiNode& view, float dt) {
  ScrollView* sv = view.scrollView();
  if (!sv || !sv->content || sv->dragging || !(dt > 0)) return;
  UiNode& content = *sv->content;
  const Vector2 offset = ContentOverflow(view, {});
  if (offset == Vector2{} && sv->velocity == Vector2{}) return;

  Vector2 position = content.anchoredPosition;
  const bool scrolls[2] = {sv->horizontal, sv->vertical};
  float* positionAxis[2] = {&position.x, &position.y};
  float* velocityAxis[2] = {&sv->velocity.x, &sv->velocity.y};
  const float offsetAxis[2] = {offset.x, offset.y};
  for (int axis = 0; axis < 2; ++axis) {
    float& p = *positionAxis[axis];
    float& v = *velocityAxis[axis];
    if (!scrolls[axis]) {
      v = 0;
    } else if (sv->elastic && offsetAxis[axis] != 0) {
      // The offset was measured with no delta, so p + offset is the position on the bound. The
      // glide's speed carries over into the spring.
      p = SmoothDamp(p, p + offsetAxis[axis], v, sv->elasticity, dt);
      if (std::fabs(v) < kStopSpeed) v = 0;
    } else if (sv->inertia) {
      // Raising the rate to `dt` makes the slowdown independent of the frame rate: at 0.135, a
      // speed of 1000 is 135 after one second. The clamp keeps the speed from growing.
      v *= std::pow(std::clamp(sv->decelerationRate, 0.0f, 1.0f), dt);
      if (std::fabs(v) < kStopSpeed) v = 0;
      p += v * dt;
    } else {
      v = 0;
    }
  }
  // The content has not been moved yet, so this tests the planned step and pulls it back before it
  // is written.
  if (!sv->elastic) position = position + ContentOverflow(view, position - content.anchoredPosition);
  content.anchoredPosition = position;
}

}  // namespace valence::platform
