// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The optional components a UI node carries, as plain data. Drawing reads them (compositor) and input
// writes some of them (pointer, keyboard); game code sets them directly.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/geometry.h"

namespace valence::platform {

class UiNode;

struct Canvas {
  bool enabled = true;
};

// Wallpaper: the node and its subtree are drawn again at every whole multiple of `period` (the node's
// local units; a side of 0 does not repeat) that reaches the screen. A tile's content may reach a
// quarter period beyond its own cell (the period centred on the node's origin). The copies are only drawn: hit tests and queries see the node once.
struct Tiling {
  Vector2 period;
};

// Scales reference units to screen pixels: width and height ratios blended in log space.
struct CanvasScaler {
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0;  // 0 matches width, 1 matches height
  float ScaleFactor(Vector2 screenPixels) const;
};

struct Image {
  std::string sprite;  // the name of a drawn sprite; empty draws a plain rectangle of `color`
  Color color{1, 1, 1, 1};
  bool enabled = true;
  bool raycastTarget = true;
  bool preserveAspect = false;
};

enum class TextAlignment : std::uint8_t {
  TopLeft, Top, TopRight,
  Left, Center, Right,
  BottomLeft, Bottom, BottomRight,
};

struct Margins {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Margins&, const Margins&) = default;
};

enum class LabelKind : std::uint8_t { Rich, Basic };

// Which icons a label's <sprite=N> draws: the answer icons (0 right tick, 1 wrong cross, 2 clock) or the
// arrows of the question-type titles (0 pointing right, 1 pointing left).
enum class SpriteSet : std::uint8_t { AnswerIcons, Arrows };

// A rich-text label (markup tags) or a basic text label (plain text).
struct TextLabel {
  // Every field counts, so that caches of what a label shows notice any change.
  friend bool operator==(const TextLabel&, const TextLabel&) = default;
  LabelKind kind = LabelKind::Rich;
  std::string text;
  Color color{0.196f, 0.196f, 0.196f, 1};
  float fontSize = 36;
  bool autoSize = false;  // shrink from fontSizeMax down to fontSizeMin until the text fits
  float fontSizeMin = 18;
  float fontSizeMax = 72;
  TextAlignment alignment = TextAlignment::Center;
  std::string material;  // "" plain, or one of the named font styles
  Margins margin;
  bool wrap = true;
  bool clip = false;  // ink outside the box inside the margins is cut off, as in a text field
  bool enabled = true;
  bool raycastTarget = false;
  SpriteSet spriteSet = SpriteSet::AnswerIcons;
  // The game language the text is written in ("Japanese", "ChineseTraditional", ...): it picks the face
  // where languages share a script (see cjk_face.h). Empty: the face follows the script alone.
  std::string language;
  bool IsRich() const { return kind == LabelKind::Rich; }
};

// A click is a press and a release on the same button without a drag in between.
struct Button {
  bool interactable = true;
  // How far (local units, each side) presses still reach the button beyond its drawn rectangle: room for
  // a thumb where the neighbours leave it.
  Vector2 hitMargin;
  std::vector<std::function<void()>> onClick;
  void AddListener(std::function<void()> handler) { onClick.push_back(std::move(handler)); }
  void RemoveAllListeners() { onClick.clear(); }
  void Click() const {
    const auto handlers = onClick;  // a handler may rewire the button
    for (const auto& h : handlers) h();
  }
};

enum class KeyboardType : std::uint8_t { Default, ASCIICapable, NumbersAndPunctuation, NumberPad, DecimalPad };

struct InputField {
  LabelKind kind = LabelKind::Rich;
  std::string text;
  UiNode* textComponent = nullptr;  // the label that shows `text`; may be swapped
  UiNode* placeholder = nullptr;
  UiNode* caret = nullptr;       // shown, blinking, while the field takes typing (see FieldCaret)
  UiNode* focusFrame = nullptr;  // shown while the field takes typing
  bool interactable = true;
  bool enabled = true;
  bool focused = false;
  int caretPosition = 0;  // in bytes of `text`
  std::string composition;  // IME text being composed, not yet in `text`
  KeyboardType keyboardType = KeyboardType::Default;
  std::vector<std::function<void(const std::string&)>> onValueChanged;
  void SetText(std::string value);  // notifies when the text changes
};

struct ScrollView {
  UiNode* content = nullptr;
  UiNode* viewport = nullptr;  // clips what is drawn of the content; null clips to the view itself
  bool horizontal = true;
  bool vertical = true;
  bool elastic = true;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Vector2 velocity;
  bool dragging = false;
  std::vector<std::function<void(Vector2)>> onBeginDrag, onDrag, onEndDrag;  // pointer position, reference units
};

// Lays out the active children in rows of `columns` cells, left to right, top to bottom.
struct GridLayout {
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  int columns = 1;
  Margins padding;
};

}  // namespace valence::platform
