// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns platform-neutral pointer and keyboard events into clicks, drags, focus and typed text on the
// UI tree. The front end feeds events in screen pixels (origin top left); everything handed on to the
// tree is in root space (reference units, y up).
//
// Frame contract: the front end delivers the events that arrived since the last frame, then calls
// Update(dt), then runs the frame's game steps. Enter and Escape seen before an Update are visible to
// exactly the frame that Update starts.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/scene/ui_node.h"

namespace valence::platform {

// Digit1 … Digit9 are consecutive. Back is the mouse's back button; ShiftTab is Tab with Shift.
enum class Key : std::uint8_t {
  Escape, Return, Backspace, Left, Right, Tab, ShiftTab, Space, Back,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Other
};

class EventSystem {
 public:
  // `scaleFactor`: screen pixels per reference unit. The root's size is the screen in reference units.
  explicit EventSystem(UiNode& root, float scaleFactor = 1);
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // A press becomes a drag once the pointer has moved this far (reference units) from where it went
  // down, and only over a scroll view. The content then follows the pointer from the press position.
  float dragThreshold = 10;

  void SetScaleFactor(float pixelsPerUnit);
  float ScaleFactor() const { return scale_; }
  Vector2 ScreenToRoot(Vector2 screenPx) const;
  Vector2 RootToScreen(Vector2 rootPos) const;

  // The topmost raycast target under the point, or null.
  UiNode* HitTest(Vector2 screenPx) const;
  UiNode* HitTestRoot(Vector2 rootPos) const;

  // --- pointer (one finger or the mouse). A new press while one is held ends the old one without a click.
  UiNode* PointerDown(Vector2 screenPx);  // returns the node pressed, or null
  void PointerMove(Vector2 screenPx);
  // Returns the node that took the click (a button, or an input field that got focus), or null.
  UiNode* PointerUp(Vector2 screenPx);
  // The press ends where it last was, without a click or a focus: the system took it over.
  void PointerCancel();
  bool PointerHeld() const { return press_.held; }
  bool Dragging() const { return press_.dragging; }

  // --- keyboard
  void KeyDown(Key key);
  void TextInput(std::string utf8);            // committed text, into the focused field at the caret
  void TextEditing(std::string composition);   // IME text being composed; empty when it ends
  // Focuses a node with an input field (null unfocuses). Clicking a field does the same.
  void Focus(UiNode* field);
  UiNode* FocusedField() const { return focused_; }
  // Told true when a field gains focus (start text input) or the focused field is tapped again, false
  // when none is focused any more.
  void SetTextInputHandler(std::function<void(bool active)> handler) { onTextInput_ = std::move(handler); }

  // --- per frame
  // Publishes this frame's key flags, moves released scroll views (inertia, elastic return), tracks the
  // dragged view's velocity and shows every input field's text in its label.
  void Update(float dt);
  bool KeyboardDoneThisFrame() const { return doneThisFrame_; }
  bool BackKeyDownThisFrame() const { return backThisFrame_; }
  // Every key that went down before this frame's Update, oldest first (Escape and Return included).
  const std::vector<Key>& KeysThisFrame() const { return keysThisFrame_; }

 private:
  struct Press {
    bool held = false;
    bool dragging = false;
    UiNode* target = nullptr;
    UiNode* button = nullptr;      // nearest node with a button, the target included
    UiNode* field = nullptr;       // nearest node with an input field
    UiNode* scrollView = nullptr;  // nearest node with a scroll view
    Vector2 start;                 // root space
    Vector2 last;                  // root space, the latest pointer position
    Vector2 contentStart;          // the content's anchored position when the press went down
    Vector2 lastContentPosition;   // at the last Update, for the drag velocity
  };

  void ListSteppedNodes();
  void BeginDrag(Vector2 rootPos);
  void EndDrag(Vector2 rootPos);
  InputField* EditableField() const;
  void ShowFieldText(InputField& field);

  UiNode& root_;
  float scale_ = 1;
  Press press_;
  UiNode* focused_ = nullptr;
  std::function<void(bool)> onTextInput_;
  bool donePending_ = false, doneThisFrame_ = false;
  bool backPending_ = false, backThisFrame_ = false;
  std::vector<Key> keysPending_, keysThisFrame_;
  // What was last written into each field's label, so a label the game rewrites is left alone until the
  // field's own text changes.
  struct Shown {
    const UiNode* label = nullptr;
    std::string text;
    const UiNode* placeholder = nullptr;
    bool placeholderActive = false;
    std::uint64_t seenInUpdate = 0;
  };
  std::uint64_t updates_ = 0;
  std::unordered_map<const InputField*, Shown> shown_;
  // The nodes with a scroll view or an input field, in tree order, active or not: what each frame
  // steps, without walking the whole tree. Listed again when the tree's version moves on.
  std::vector<UiNode*> stepped_;
  std::uint64_t steppedVersion_ = 0;
  bool steppedListed_ = false;
};

}  // namespace valence::platform
