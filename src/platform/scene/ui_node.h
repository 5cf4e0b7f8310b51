// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A node of the retained UI tree: a name, an active flag, ordered children, a rect transform in the
// usual game-UI model (anchors in the parent's rectangle, pivot, anchored position, size delta) and
// optional components. y points up; world positions are in the root's space, origin at its bottom left.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/components.h"
#include "platform/core/geometry.h"

namespace valence::platform {

class UiNode {
 public:
  explicit UiNode(std::string name);
  ~UiNode();
  UiNode(const UiNode&) = delete;
  UiNode& operator=(const UiNode&) = delete;

  // --- identity and hierarchy
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  UiNode* Parent() const { return parent_; }
  UiNode& Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  UiNode* Child(int index) const;
  const std::vector<std::unique_ptr<UiNode>>& Children() const { return children_; }
  UiNode& AddChild(std::unique_ptr<UiNode> child);
  UiNode& CreateChild(std::string name);
  // Moves this node under another parent, keeping its anchored position (not its world position).
  void SetParent(UiNode& newParent);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // Removes and frees this node and its subtree. Nothing may hold a pointer into it afterwards.
  void Destroy();
  std::string Path() const;  // names from the root, joined by '/'
  bool IsDescendantOf(const UiNode& ancestor) const;
  // Changes whenever the shape of this node's tree does: a node added anywhere in it (a whole subtree
  // at once included), removed, moved or reordered, or a node's first scroll view or input field
  // added. Active flags, transforms and component fields leave it alone. Lists of the tree's nodes kept
  // from frame to frame compare it to know when to look again.
  std::uint64_t TreeVersion() const;

  // --- active state
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active) { active_ = active; }

  // --- rect transform
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  float positionZ = 0;
  Vector3 localScale{1, 1, 1};
  Vector3 localEulerAngles;  // degrees; only z is drawn

  Vector2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vector2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vector2{1, 1} - pivot); }
  void SetOffsetMin(Vector2 offset);
  void SetOffsetMax(Vector2 offset);
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
  void Stretch();  // anchors at the parent's corners, no offsets

  Vector2 Size() const;  // the rectangle's width and height
  float Width() const { return Size().x; }
  float Height() const { return Size().y; }
  void SetSize(Vector2 size);  // adjusts sizeDelta so that Size() becomes `size`
  // The rectangle in local space, relative to the pivot.
  Rect LocalRect() const;
  // The pivot relative to the parent's pivot.
  Vector3 LocalPosition() const;
  void SetLocalPosition(Vector3 position);
  float LocalRotation() const { return localEulerAngles.z; }
  void SetLocalRotation(float degrees) { localEulerAngles = {0, 0, degrees}; }

  Affine LocalMatrix() const;
  Affine WorldMatrix() const;
  Vector2 WorldPosition() const;  // the pivot in root space
  void SetWorldPosition(Vector2 position);
  // Axis-aligned bounds of the rectangle's four corners in root space.
  Rect WorldBounds() const;
  // The rectangle's width in root space, with the scales of this node and its ancestors.
  float WorldWidth() const;

  // --- components (at most one of each kind)
  Canvas* canvas() const { return canvas_.get(); }
  CanvasScaler* canvasScaler() const { return canvasScaler_.get(); }
  Image* image() const { return image_.get(); }
  TextLabel* label() const { return label_.get(); }
  TextLabel* richLabel() const { return label_ && label_->IsRich() ? label_.get() : nullptr; }
  TextLabel* basicLabel() const { return label_ && !label_->IsRich() ? label_.get() : nullptr; }
  Button* button() const { return button_.get(); }
  InputField* inputField() const { return inputField_.get(); }
  ScrollView* scrollView() const { return scrollView_.get(); }
  GridLayout* gridLayout() const { return gridLayout_.get(); }
  Tiling* tiling() const { return tiling_.get(); }

  Canvas& AddCanvas();
  CanvasScaler& AddCanvasScaler();
  Image& AddImage(std::string sprite = {});
  TextLabel& AddLabel(LabelKind kind = LabelKind::Rich);
  Button& AddButton();
  InputField& AddInputField(LabelKind kind = LabelKind::Rich);
  ScrollView& AddScrollView();
  GridLayout& AddGridLayout();
  Tiling& AddTiling();

  // --- templates: a deep copy of this subtree (components, transforms, names, active flags) placed
  // under `parent`. References between nodes of the subtree point into the copy; handlers are not copied.
  UiNode& CloneUnder(UiNode& parent) const;

  // --- queries in tree order (depth first, this node first)
  UiNode* Find(std::string_view name);  // first descendant (or self) with this name, active or not
  std::vector<UiNode*> FindAll(std::string_view name);
  void Visit(const std::function<void(UiNode&)>& visitor, bool includeInactive = true);
  std::vector<Image*> ImagesInChildren(bool includeInactive = false);
  std::vector<TextLabel*> RichLabelsInChildren(bool includeInactive = false);
  std::vector<TextLabel*> BasicLabelsInChildren(bool includeInactive = false);
  std::vector<Button*> ButtonsInChildren(bool includeInactive = false);
  Image* ImageInChildren(bool includeInactive = false);
  TextLabel* RichLabelInChildren(bool includeInactive = false);

 private:
  std::unique_ptr<UiNode> CopyTree(std::vector<std::pair<const UiNode*, UiNode*>>& map) const;
  void RemapReferences(const std::vector<std::pair<const UiNode*, UiNode*>>& map);
  Vector2 AnchorReference() const;  // the anchor point relative to the parent's pivot
  void TreeChanged() { ++Root().treeVersion_; }

  std::string name_;
  UiNode* parent_ = nullptr;
  std::vector<std::unique_ptr<UiNode>> children_;
  bool active_ = true;
  std::uint64_t treeVersion_ = 0;  // read on the root only

  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<CanvasScaler> canvasScaler_;
  std::unique_ptr<Image> image_;
  std::unique_ptr<TextLabel> label_;
  std::unique_ptr<Button> button_;
  std::unique_ptr<InputField> inputField_;
  std::unique_ptr<ScrollView> scrollView_;
  std::unique_ptr<GridLayout> gridLayout_;
  std::unique_ptr<Tiling> tiling_;
};

}  // namespace valence::platform
