#include "platform/text_renderer.h"

// Placeholder until the Pango renderer lands: measures nothing, draws nothing.
namespace valence::platform {

struct TextRenderer::Impl {};

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {}
TextRenderer::~TextRenderer() = default;

TextMetrics TextRenderer::Measure(const TextLabel& label, Vector2, float) { return {label.fontSize, {}, 0}; }
TextMetrics TextRenderer::Draw(cairo_t*, const TextLabel& label, Vector2, float, float) {
  return {label.fontSize, {}, 0};
}

}  // namespace valence::platform
