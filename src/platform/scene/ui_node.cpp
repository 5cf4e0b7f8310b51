// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/ui_node.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace valence::platform {

// Keeps a tree of UI nodes and works out their rectangles and matrices, and also clones and
// searches subtrees. Parents own their children through unique_ptr, and a raw pointer leads back
// up. Sizes, positions and matrices are not stored but computed on each call by climbing to the
// root, so a change to an ancestor shows at once. Structural edits raise a counter on the root.
// Cloning copies the nodes first and redirects the references between them afterwards.
float CanvasScaler::ScaleFactor(Vector2 screenPixels) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenPixels.x <= 0 || screenPixels.y <= 0) {
    return 1;
  }
  const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
  const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms lets opposite ratios cancel: at match 0.5, a screen twice as wide and half
  // as high gives 2^0 = 1, where a plain average would give 1.25.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void InputField::SetText(std::string value) {
  if (value == text) return;
  text = std::move(value);
  caretPosition = static_cast<int>(text.size());
  // Loops over a copy, so a handler may add or remove handlers. If one calls SetText with another
  // value, the handlers still to come here get the newer text.
  const auto handlers = onValueChanged;
  for (const auto& h : handlers) h(text);
}

UiNode::UiNode(std::string name) : name_(std::move(name)) {}
UiNode::~UiNode() = default;

UiNode& UiNode::Root() {
  UiNode* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

UiNode* UiNode::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

UiNode& UiNode::AddChild(std::unique_ptr<UiNode> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  // Comes after linking, so that Root() reaches the tree the child has joined.
  TreeChanged();
  return *children_.back();
}

UiNode& UiNode::CreateChild(std::string name) { return AddChild(std::make_unique<UiNode>(std::move(name))); }

void UiNode::SetParent(UiNode& newParent) {
  if (&newParent == parent_) return;
  // IsDescendantOf counts the node itself, so this also refuses a node as its own parent.
  // Otherwise the subtree would end up owning itself.
  if (newParent.IsDescendantOf(*this)) throw std::logic_error("SetParent: a node cannot move under itself");
  std::unique_ptr<UiNode> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Holds the node between the two lists; erasing the entry without this move would free it.
    self = std::move(*it);
    siblings.erase(it);
    TreeChanged();  // the old tree, when the new parent is in another
  } else {
    throw std::logic_error("SetParent: the root has no owner to move from");
  }
  newParent.AddChild(std::move(self));
}

int UiNode::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void UiNode::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const int from = SiblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  auto self = std::move(siblings[static_cast<std::size_t>(from)]);
  siblings.erase(siblings.begin() + from);
  // The index is the final position, counted after the removal: moving A to 2 in A B C D leaves B
  // C D, then gives B C A D.
  siblings.insert(siblings.begin() + to, std::move(self));
  TreeChanged();
}

void UiNode::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->ChildCount() - 1 : 0); }

void UiNode::Destroy() {
  if (!parent_) throw std::logic_error("Destroy: the root lives for the whole run");
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  // Found before the erase, since afterwards this and its parent_ are gone; TreeChanged() could
  // not be called then either.
  UiNode& root = Root();
  siblings.erase(it);  // frees this
  ++root.treeVersion_;
}

std::string UiNode::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

std::uint64_t UiNode::TreeVersion() const {
  const UiNode* n = this;
  while (n->parent_) n = n->parent_;
  return n->treeVersion_;
}

bool UiNode::IsDescendantOf(const UiNode& ancestor) const {
  for (const UiNode* n = this; n; n = n->parent_) {
    if (n == &ancestor) return true;
  }
  return false;
}

bool UiNode::ActiveInHierarchy() const {
  for (const UiNode* n = this; n; n = n->parent_) {
    if (!n->active_) return false;
  }
  return true;
}

// Moves the lower left corner and keeps the upper right one. With pivot 0.5, size delta 100 and
// position 0 the offsets are -50 and 50; a new minimum of -30 gives delta 20, size delta 80 and
// position 10, so the maximum stays 10 + 40 = 50.
void UiNode::SetOffsetMin(Vector2 offset) {
  const Vector2 delta = offset - OffsetMin();
  sizeDelta = sizeDelta - delta;
  anchoredPosition = anchoredPosition + delta * (Vector2{1, 1} - pivot);
}

// The mirror of SetOffsetMin: the pivot's share of the growth goes into the position, so
// OffsetMin() does not move.
void UiNode::SetOffsetMax(Vector2 offset) {
  const Vector2 delta = offset - OffsetMax();
  sizeDelta = sizeDelta + delta;
  anchoredPosition = anchoredPosition + delta * pivot;
}

void UiNode::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Vector2 UiNode::Size() const {
  if (!parent_) return sizeDelta;
  // With a parent 400 wide, anchors 0.25 to 0.75 and a delta of 20, the width is 200 + 20 = 220.
  // Equal anchors make it independent of the parent.
  return parent_->Size() * (anchorMax - anchorMin) + sizeDelta;
}

void UiNode::SetSize(Vector2 size) {
  const Vector2 parentSize = parent_ ? parent_->Size() : Vector2{};
  // Solves Size() for the delta: a node stretched across a parent 400 wide and set to 300 gets
  // -100. It still follows later changes of the parent's size.
  sizeDelta = size - parentSize * (anchorMax - anchorMin);
}

Rect UiNode::LocalRect() const {
  const Vector2 size = Size();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 UiNode::AnchorReference() const {
  if (!parent_) return {};
  const Rect parentRect = parent_->LocalRect();
  const Vector2 parentSize{parentRect.width, parentRect.height};
  // The pivot picks a point between the anchors. In a parent 200 wide with pivot 0.5, whose
  // rectangle starts at -100, anchors 0 to 1 and an own pivot of 0.25 give -100 + 200 * 0.25 =
  // -50.
  const Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  return parentRect.Min() + parentSize * anchor;
}

Vector3 UiNode::LocalPosition() const {
  const Vector2 p = AnchorReference() + anchoredPosition;
  return {p.x, p.y, positionZ};
}

void UiNode::SetLocalPosition(Vector3 position) {
  anchoredPosition = position.xy() - AnchorReference();
  positionZ = position.z;
}

Affine UiNode::LocalMatrix() const {
  if (!parent_) {
    // The root's own rectangle starts at the origin of root space.
    const Vector2 size = Size();
    return Affine::Translation(pivot * size) * Affine::Scale(localScale.x, localScale.y);
  }
  // Applied right to left: scale, then rotation about the pivot, then the move into the parent's
  // space. In another order the rotation would swing the position too.
  return Affine::Translation(LocalPosition().xy()) * Affine::RotationDegrees(localEulerAngles.z) *
         Affine::Scale(localScale.x, localScale.y);
}

Affine UiNode::WorldMatrix() const {
  const Affine local = LocalMatrix();
  return parent_ ? parent_->WorldMatrix() * local : local;
}

Vector2 UiNode::WorldPosition() const { return WorldMatrix().Apply({0, 0}); }

void UiNode::SetWorldPosition(Vector2 position) {
  const Affine parentWorld = parent_ ? parent_->WorldMatrix() : Affine{};
  // Needs an invertible parent matrix, so no ancestor may have an x or y scale of 0.
  const Vector2 local = parentWorld.Inverse().Apply(position);
  SetLocalPosition({local.x, local.y, positionZ});
}

Rect UiNode::WorldBounds() const {
  const Affine m = WorldMatrix();
  const Rect r = LocalRect();
  // After a rotation any corner can be the extreme one: a 100 by 100 square turned by 45 degrees
  // has bounds about 141 wide.
  const Vector2 corners[] = {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.Max()),
                             m.Apply({r.x, r.y + r.height})};
  Vector2 lo = corners[0], hi = corners[0];
  for (const Vector2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float UiNode::WorldWidth() const {
  const Affine m = WorldMatrix();
  // Measures the transformed width axis itself, so rotation alone does not change the result: the
  // same turned square still gives 100.
  const Vector2 axis = m.ApplyLinear({Width(), 0});
  return std::hypot(axis.x, axis.y);
}

// A second call returns the existing component, so pointers to it stay good; the other Add methods
// do the same.
Canvas& UiNode::AddCanvas() {
  if (!canvas_) canvas_ = std::make_unique<Canvas>();
  return *canvas_;
}
CanvasScaler& UiNode::AddCanvasScaler() {
  if (!canvasScaler_) canvasScaler_ = std::make_unique<CanvasScaler>();
  return *canvasScaler_;
}
Image& UiNode::AddImage(std::string sprite) {
  if (!image_) image_ = std::make_unique<Image>();
  image_->sprite = std::move(sprite);
  return *image_;
}
TextLabel& UiNode::AddLabel(LabelKind kind) {
  if (!label_) label_ = std::make_unique<TextLabel>();
  label_->kind = kind;
  return *label_;
}
Button& UiNode::AddButton() {
  if (!button_) button_ = std::make_unique<Button>();
  return *button_;
}
InputField& UiNode::AddInputField(LabelKind kind) {
  if (!inputField_) {
    inputField_ = std::make_unique<InputField>();
    TreeChanged();
  }
  inputField_->kind = kind;
  return *inputField_;
}
ScrollView& UiNode::AddScrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_unique<ScrollView>();
    TreeChanged();
  }
  return *scrollView_;
}
GridLayout& UiNode::AddGridLayout() {
  if (!gridLayout_) gridLayout_ = std::make_unique<GridLayout>();
  return *gridLayout_;
}
Tiling& UiNode::AddTiling() {
  if (!tiling_) tiling_ = std::make_unique<Tiling>();
  return *tiling_;
}

namespace {
template <typename T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& p) {
  return p ? std::make_unique<T>(*p) : nullptr;
}
// A pointer that is null or leads outside the copied subtree has no entry and comes back
// unchanged, so a clone shares such outside nodes with the original.
UiNode* Remapped(UiNode* node, const std::vector<std::pair<const UiNode*, UiNode*>>& map) {
  for (const auto& [from, to] : map) {
    if (from == node) return to;
  }
  return node;
}
}  // namespace

std::unique_ptr<UiNode> UiNode::CopyTree(std::vector<std::pair<const UiNode*, UiNode*>>& map) const {
  auto copy = std::make_unique<UiNode>(name_);
  map.emplace_back(this, copy.get());
  copy->active_ = active_;
  copy->anchorMin = anchorMin;
  copy->anchorMax = anchorMax;
  copy->pivot = pivot;
  copy->anchoredPosition = anchoredPosition;
  copy->sizeDelta = sizeDelta;
  copy->positionZ = positionZ;
  copy->localScale = localScale;
  copy->localEulerAngles = localEulerAngles;
  copy->canvas_ = CopyOf(canvas_);
  copy->canvasScaler_ = CopyOf(canvasScaler_);
  copy->image_ = CopyOf(image_);
  copy->label_ = CopyOf(label_);
  copy->button_ = CopyOf(button_);
  if (copy->button_) copy->button_->onClick.clear();
  copy->inputField_ = CopyOf(inputField_);
  if (copy->inputField_) copy->inputField_->onValueChanged.clear();
  copy->scrollView_ = CopyOf(scrollView_);
  if (copy->scrollView_) {
    copy->scrollView_->onBeginDrag.clear();
    copy->scrollView_->onDrag.clear();
    copy->scrollView_->onEndDrag.clear();
  }
  copy->gridLayout_ = CopyOf(gridLayout_);
  copy->tiling_ = CopyOf(tiling_);
  for (const auto& child : children_) copy->AddChild(child->CopyTree(map));
  return copy;
}

void UiNode::RemapReferences(const std::vector<std::pair<const UiNode*, UiNode*>>& map) {
  if (inputField_) {
    inputField_->textComponent = Remapped(inputField_->textComponent, map);
    inputField_->placeholder = Remapped(inputField_->placeholder, map);
  }
  if (scrollView_) {
    scrollView_->content = Remapped(scrollView_->content, map);
    scrollView_->viewport = Remapped(scrollView_->viewport, map);
  }
  for (auto& child : children_) child->RemapReferences(map);
}

UiNode& UiNode::CloneUnder(UiNode& parent) const {
  std::vector<std::pair<const UiNode*, UiNode*>> map;
  auto copy = CopyTree(map);
  // Needs the complete map, because a reference may lead to a node copied later than its holder.
  copy->RemapReferences(map);
  // Attached last, so a parent inside this subtree does not become part of what is being copied,
  // and the target tree's version rises once.
  return parent.AddChild(std::move(copy));
}

UiNode* UiNode::Find(std::string_view name) {
  if (name_ == name) return this;
  for (auto& child : children_) {
    if (UiNode* found = child->Find(name)) return found;
  }
  return nullptr;
}

std::vector<UiNode*> UiNode::FindAll(std::string_view name) {
  std::vector<UiNode*> found;
  Visit([&](UiNode& n) {
    if (n.name_ == name) found.push_back(&n);
  });
  return found;
}

// An inactive node hides its whole subtree unless includeInactive is set. The visitor must not
// destroy the node it gets, whose children are read next.
void UiNode::Visit(const std::function<void(UiNode&)>& visitor, bool includeInactive) {
  if (!includeInactive && !active_) return;
  visitor(*this);
  // Index and size are read anew each round, so children the visitor appends are visited too.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Visit(visitor, includeInactive);
}

namespace {
// Queries start from a node that may itself sit under an inactive parent; like the usual game-UI
// toolkits, "inactive" then means inactive in the hierarchy.
template <typename T, typename Get>
std::vector<T*> Collect(UiNode& start, bool includeInactive, Get get) {
  std::vector<T*> found;
  // Visit tests flags from the start node downwards only, so its ancestors are checked here.
  if (!includeInactive && !start.ActiveInHierarchy()) return found;
  start.Visit(
      [&](UiNode& n) {
        if (T* c = get(n)) found.push_back(c);
      },
      includeInactive);
  return found;
}
}  // namespace

std::vector<Image*> UiNode::ImagesInChildren(bool includeInactive) {
  return Collect<Image>(*this, includeInactive, [](UiNode& n) { return n.image(); });
}
std::vector<TextLabel*> UiNode::RichLabelsInChildren(bool includeInactive) {
  return Collect<TextLabel>(*this, includeInactive, [](UiNode& n) { return n.richLabel(); });
}
std::vector<TextLabel*> UiNode::BasicLabelsInChildren(bool includeInactive) {
  return Collect<TextLabel>(*this, includeInactive, [](UiNode& n) { return n.basicLabel(); });
}
std::vector<Button*> UiNode::ButtonsInChildren(bool includeInactive) {
  return Collect<Button>(*this, includeInactive, [](UiNode& n) { return n.button(); });
}
Image* UiNode::ImageInChildren(bool includeInactive) {
  auto all = ImagesInChildren(includeInactive);
  return all.empty() ? nullptr : all.front();
}
TextLabel* UiNode::RichLabelInChildren(bool includeInactive) {
  auto all = RichLabelsInChildren(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace valence::platform
