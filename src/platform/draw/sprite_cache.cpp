// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/sprite_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace valence::platform {
namespace {

std::uint64_t Channel(float c) { return static_cast<std::uint64_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

}  // namespace

std::uint64_t SpriteCache::Key(SpriteId id, int width, int height, Color tint) {
  width = std::clamp(width, 1, kMaxSide);
  height = std::clamp(height, 1, kMaxSide);
  const std::uint64_t rgb = Channel(tint.r) << 16 | Channel(tint.g) << 8 | Channel(tint.b);
  return static_cast<std::uint64_t>(id) << 56 | static_cast<std::uint64_t>(width) << 42 |
         static_cast<std::uint64_t>(height) << 28 | rgb;
}

Color SpriteCache::Quantised(Color tint) {
  return {static_cast<float>(Channel(tint.r)) / 255, static_cast<float>(Channel(tint.g)) / 255,
          static_cast<float>(Channel(tint.b)) / 255, 1};
}

cairo_surface_t* SpriteCache::Get(SpriteId id, int width, int height, Color tint) {
  width = std::clamp(width, 1, kMaxSide);
  height = std::clamp(height, 1, kMaxSide);
  const std::uint64_t key = Key(id, width, height, tint);
  Entry& entry = entries_[key];
  entry.lastUsed = frame_;
  if (entry.surface) return entry.surface.get();

  // Room first, so that a panel scaling in does not hold its last size and its new one over the budget.
  const std::size_t bytes = static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) *
                            static_cast<std::size_t>(height);
  if (frame_ > 0) EvictIdle(kBudgetBytes - std::min(bytes, kBudgetBytes), frame_ - 1);
  if (frame_ > 0 && bytes_ + bytes > kBudgetBytes) EvictPreviousSize(key);
  entry.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  const ContextHandle cr(cairo_create(entry.surface.get()));
  DrawSprite(cr.get(), id, width, height, Quantised(tint));
  cairo_surface_flush(entry.surface.get());
  entry.bytes = bytes;
  bytes_ += entry.bytes;
  ++rasterCount_;
  return entry.surface.get();
}

void SpriteCache::Evict(std::unordered_map<std::uint64_t, Entry>::iterator it) {
  bytes_ -= it->second.bytes;
  entries_.erase(it);
}

void SpriteCache::EvictIdle(std::size_t limit, std::uint64_t keepFrom) {
  if (bytes_ <= limit) return;
  std::vector<std::unordered_map<std::uint64_t, Entry>::iterator> idle;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->second.lastUsed < keepFrom) idle.push_back(it);
  }
  std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
  for (auto it : idle) {
    if (bytes_ <= limit) break;
    Evict(it);
  }
}

void SpriteCache::EvictPreviousSize(std::uint64_t key) {
  constexpr std::uint64_t kSize = ((std::uint64_t{1} << 28) - 1) << 28;
  const auto side = [](std::uint64_t k, int shift) { return static_cast<long>((k >> shift) & ((1u << 14) - 1)); };
  auto closest = entries_.end();
  long closestDistance = 0;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key || (it->first & ~kSize) != (key & ~kSize) || it->second.lastUsed + 1 != frame_) continue;
    const long distance = std::abs(side(it->first, 42) - side(key, 42)) + std::abs(side(it->first, 28) - side(key, 28));
    if (closest == entries_.end() || distance < closestDistance) {
      closest = it;
      closestDistance = distance;
    }
  }
  if (closest != entries_.end()) Evict(closest);
}

void SpriteCache::EndFrame() {
  EvictIdle(kBudgetBytes, frame_);
  ++frame_;
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    const auto next = std::next(it);
    if (frame_ - it->second.lastUsed > kKeepFrames) Evict(it);
    it = next;
  }
}

}  // namespace valence::platform
