/*
 * Draws each sprite once per size and rounded tint, then hands out the same surface, which the
 * cache still owns, until EndFrame drops it as unused.
 */
#include "platform/sprite_cache.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace valence::platform {
namespace {

std::uint64_t Channel(float c) { return static_cast<std::uint64_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

}  // namespace

cairo_surface_t* SpriteCache::Get(SpriteId id, int width, int height, Color tint) {
  width = std::clamp(width, 1, kMaxSide);
  height = std::clamp(height, 1, kMaxSide);
  const std::uint64_t rgb = Channel(tint.r) << 16 | Channel(tint.g) << 8 | Channel(tint.b);
  // Width and height get 14 bits each, so a side of 16384 would spill into the next field; tint
  // alpha is not part of the key.
  const std::uint64_t key = static_cast<std::uint64_t>(id) << 56 | static_cast<std::uint64_t>(width) << 42 |
                            static_cast<std::uint64_t>(height) << 28 | rgb;
  Entry& entry = entries_[key];
  entry.lastUsed = frame_;
  if (entry.surface) return entry.surface.get();

  entry.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  const ContextHandle cr(cairo_create(entry.surface.get()));
  // Drawing with the key's rounded tint gives the same pixels whichever of several near-equal
  // tints comes first.
  const Color quantised{static_cast<float>(rgb >> 16) / 255, static_cast<float>((rgb >> 8) & 0xff) / 255,
                        static_cast<float>(rgb & 0xff) / 255, 1};
  DrawSprite(cr.get(), id, width, height, quantised);
  cairo_surface_flush(entry.surface.get());
  ++rasterCount_;
  return entry.surface.get();
}

void SpriteCache::EndFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  // Runs every 30th frame only, so an unused entry can stay up to 29 frames past the limit.
  std::erase_if(entries_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
}

}  // namespace valence::platform
