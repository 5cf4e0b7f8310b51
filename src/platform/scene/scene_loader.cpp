// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/scene_loader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace valence::platform {

namespace {

// Thrown inside the loader only; LoadScene turns it into the error message.
struct SceneError {
  std::string message;
};

// Pairs a spelling used in the document with its enum value. The list doesn't own its pairs, but
// the tables below are namespace-scope constants, so their arrays last as long as the program and
// passing a table by value copies no pairs.
template <class E>
using NameTable = std::initializer_list<std::pair<std::string_view, E>>;

const NameTable<TextAlignment> kAlignments = {
    {"topLeft", TextAlignment::TopLeft},       {"top", TextAlignment::Top},
    {"topRight", TextAlignment::TopRight},     {"left", TextAlignment::Left},
    {"center", TextAlignment::Center},         {"right", TextAlignment::Right},
    {"bottomLeft", TextAlignment::BottomLeft}, {"bottom", TextAlignment::Bottom},
    {"bottomRight", TextAlignment::BottomRight},
};
const NameTable<KeyboardType> kKeyboards = {
    {"default", KeyboardType::Default},
    {"asciiCapable", KeyboardType::ASCIICapable},
    {"numbersAndPunctuation", KeyboardType::NumbersAndPunctuation},
    {"numberPad", KeyboardType::NumberPad},
    {"decimalPad", KeyboardType::DecimalPad},
};
const NameTable<LabelKind> kLabelKinds = {{"rich", LabelKind::Rich}, {"basic", LabelKind::Basic}};
const NameTable<SpriteSet> kSpriteSets = {{"answers", SpriteSet::AnswerIcons}, {"arrows", SpriteSet::Arrows}};

// Returns views into `text`, so the text must outlive the result. A run of spaces and tabs counts
// as one separator and blanks at either end add no empty part: " 1  2 " gives "1" and "2", and
// blank text gives an empty list.
std::vector<std::string_view> SplitSpaces(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    if (j > i) parts.push_back(text.substr(i, j - i));
    i = j;
  }
  return parts;
}

// Succeeds only if the number takes up the whole text, so "12px" and "" give nullopt. from_chars
// also accepts "inf" and "nan", which is why the value must be finite as well.
std::optional<float> ParseFloat(std::string_view text) {
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> HexByte(std::string_view two) {
  int value = 0;
  const auto [end, ec] = std::from_chars(two.data(), two.data() + two.size(), value, 16);
  if (ec != std::errc{} || end != two.data() + two.size()) return std::nullopt;
  return value;
}

// Accepts the hex form when the text starts with '#', otherwise four numbers from 0 to 1. The
// number form needs its alpha spelled out; three numbers are refused.
std::optional<Color> ParseColor(std::string_view text) {
  if (!text.empty() && text[0] == '#') {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    // Alpha starts at 1, so the seven-character form, which never writes the fourth channel, is
    // opaque.
    float channels[4] = {0, 0, 0, 1};
    // `i` walks the digit pairs at 1, 3, 5 and 7 while `c` counts channels. "#FF8000" gives
    // 255/255 = 1, 128/255 = about 0.502 and 0, with alpha left at 1.
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
      const auto byte = HexByte(text.substr(i, 2));
      // from_chars takes a leading minus, so without the sign test a pair such as "-1" would pass
      // as a negative channel.
      if (!byte || text[i] == '+' || text[i] == '-') return std::nullopt;
      channels[c] = static_cast<float>(*byte) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
  }
  const auto parts = SplitSpaces(text);
  if (parts.size() != 4) return std::nullopt;
  float channels[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const auto v = ParseFloat(parts[i]);
    if (!v || *v < 0 || *v > 1) return std::nullopt;
    channels[i] = *v;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

// ElementReader keeps just a reference to the loader, so this declaration is enough here; the two
// members that use it are defined after Loader is complete.
class Loader;

// One element being read: checks its attribute names and reads values, failing with the line.
class ElementReader {
 public:
  ElementReader(const Loader& loader, pugi::xml_node element, std::initializer_list<std::string_view> allowed);

  [[noreturn]] void Fail(const std::string& message) const;
  // Keeps an absent attribute (nullopt) apart from one that is present but empty (an empty view).
  // The view points into the parsed document, so it is valid only while that document lives.
  std::optional<std::string_view> Raw(const char* name) const {
    const pugi::xml_attribute a = element_.attribute(name);
    if (!a) return std::nullopt;
    return std::string_view(a.value());
  }
  // Like the typed readers that follow, this leaves `out` untouched when the attribute is absent.
  // That is how a field keeps its default, so callers pass the field itself or a local already
  // holding the default.
  void String(const char* name, std::string& out) const {
    if (auto v = Raw(name)) out = std::string(*v);
  }
  void Bool(const char* name, bool& out) const {
    if (auto v = Raw(name)) {
      if (*v == "true") {
        out = true;
      } else if (*v == "false") {
        out = false;
      } else {
        FailValue(name, *v, "is not true or false");
      }
    }
  }
  void Float(const char* name, float& out) const {
    // Indexing is in range because Numbers either returns exactly one value here or throws.
    if (auto v = Raw(name)) out = Numbers(name, *v, 1, 1)[0];
  }
  // The whole value must be consumed, so "1.5" fails at the dot. `out` is written only after both
  // checks have passed.
  void Int(const char* name, int& out, int minimum) const {
    if (auto v = Raw(name)) {
      int value = 0;
      const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), value);
      if (ec != std::errc{} || end != v->data() + v->size()) FailValue(name, *v, "is not a whole number");
      if (value < minimum) FailValue(name, *v, "is below " + std::to_string(minimum));
      out = value;
    }
  }
  void Vec2(const char* name, Vector2& out) const {
    if (auto v = Raw(name)) {
      const auto n = Numbers(name, *v, 2, 2);
      out = {n[0], n[1]};
    }
  }
  void Colour(const char* name, Color& out) const {
    if (auto v = Raw(name)) {
      const auto c = ParseColor(*v);
      if (!c) FailValue(name, *v, "is not a colour");
      out = *c;
    }
  }
  void MarginsOf(const char* name, Margins& out) const {
    if (auto v = Raw(name)) {
      const auto n = Numbers(name, *v, 4, 4);
      out = {n[0], n[1], n[2], n[3]};
    }
  }
  // Matching is exact and case-sensitive. On a miss the message is built from the table itself, so
  // kind="Rich" reports that it is not one of rich, basic, and a new table entry shows up there
  // without further work.
  template <class E>
  void Enum(const char* name, E& out, NameTable<E> table) const {
    if (auto v = Raw(name)) {
      const auto it = std::find_if(table.begin(), table.end(), [&](const auto& p) { return p.first == *v; });
      if (it == table.end()) {
        std::string known;
        for (const auto& p : table) known += (known.empty() ? "" : ", ") + std::string(p.first);
        FailValue(name, *v, "is not one of " + known);
      }
      out = it->second;
    }
  }
  // Between `least` and `most` numbers separated by spaces.
  std::vector<float> Numbers(const char* name, std::string_view text, std::size_t least, std::size_t most) const {
    const auto parts = SplitSpaces(text);
    if (parts.size() < least || parts.size() > most) {
      // The wording follows the accepted range: scale="1" is read with 2 and 3, and so "is not 2
      // to 3 numbers".
      const std::string count = least == most ? std::to_string(least)
                                              : std::to_string(least) + " to " + std::to_string(most);
      FailValue(name, text, most == 1 ? "is not a number" : "is not " + count + " numbers");
    }
    std::vector<float> values;
    for (std::string_view p : parts) {
      const auto f = ParseFloat(p);
      if (!f) FailValue(name, text, most == 1 ? "is not a number" : "is not a list of numbers");
      values.push_back(*f);
    }
    return values;
  }

  // Marked as not returning because callers go on to dereference the optional or iterator they
  // have just tested; it must keep throwing on every path.
  [[noreturn]] void FailValue(const char* name, std::string_view value, const std::string& why) const {
    Fail("attribute " + std::string(name) + ": \"" + std::string(value) + "\" " + why);
  }

 private:

  const Loader& loader_;
  pugi::xml_node element_;
};

// Reads one document: Load parses the text, ReadNode builds the tree recursively and queues
// references by name, and ResolveReferences fills them in last. Every failure is a thrown
// SceneError. The loader holds the text by reference, so the text must outlive it.
class Loader {
 public:
  explicit Loader(const std::string& text) : text_(text) {}

  std::unique_ptr<UiNode> Load() {
    pugi::xml_document doc;
    // load_buffer works on its own copy, leaving text_ unchanged, so offsets can still be turned
    // into line numbers by counting its newlines.
    const pugi::xml_parse_result result = doc.load_buffer(text_.data(), text_.size(), pugi::parse_default);
    // This status is a failed result too, so it must be tested before the general check, which
    // would call the document malformed.
    if (result.status == pugi::status_no_document_element) throw SceneError{"the document has no root <node>"};
    if (!result) {
      throw SceneError{"line " + std::to_string(LineAt(result.offset)) + ": malformed XML: " + result.description()};
    }
    pugi::xml_node root;
    for (pugi::xml_node child : doc.children()) {
      if (child.type() != pugi::node_element) continue;
      if (root) throw SceneError{Where(child) + "a scene has one root element"};
      root = child;
    }
    if (!root) throw SceneError{"the document has no root <node>"};
    if (std::string_view(root.name()) != "node") {
      throw SceneError{Where(root) + "the root element must be <node>"};
    }
    // A node takes its name on construction, so the name is read here and not in ReadNode; child
    // nodes follow the same pattern. If a later step throws, the unique_ptr frees the partly built
    // tree.
    auto tree = std::make_unique<UiNode>(NodeName(root));
    ReadNode(root, *tree, 1);
    ResolveReferences();
    return tree;
  }

  int LineAt(std::ptrdiff_t offset) const {
    const auto end = text_.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text_.size()));
    return 1 + static_cast<int>(std::count(text_.begin(), end, '\n'));
  }
  std::string Where(pugi::xml_node element) const {
    return "line " + std::to_string(LineAt(element.offset_debug())) + ": <" + element.name() + ">: ";
  }

 private:
  // A name to look up once the tree is complete. `slot` is the address of a pointer field inside a
  // component, so nodes and components must stay where they are until ResolveReferences has
  // written through it.
  struct Reference {
    UiNode* owner;
    UiNode** slot;
    std::string name;
    std::string where;  // line and element, for the message
    std::string attribute;
  };

  std::string NodeName(pugi::xml_node element) const {
    const pugi::xml_attribute name = element.attribute("name");
    if (!name || name.value()[0] == '\0') throw SceneError{Where(element) + "a node needs a name"};
    return name.value();
  }

  // Fills a node that already exists, then its components and children. The order of the calls
  // below, not that of the attributes in the document, decides what wins: stretch resets the
  // rectangle, anchors, pos and size adjust it, and the edge offsets come after them. Moving a
  // call changes the layout of scenes that combine these attributes.
  void ReadNode(pugi::xml_node element, UiNode& node, int depth) {
    // The root enters with depth 1, so 256 levels load and the 257th fails.
    if (depth > kMaxDepth) throw SceneError{Where(element) + "nodes nest deeper than " + std::to_string(kMaxDepth)};
    const ElementReader r(*this, element,
                          {"name", "active", "stretch", "anchorMin", "anchorMax", "pivot", "pos", "size",
                           "offsetMin", "offsetMax", "z", "scale", "rotation"});
    bool active = true;
    r.Bool("active", active);
    node.SetActive(active);
    bool stretch = false;
    r.Bool("stretch", stretch);
    if (stretch) node.Stretch();
    r.Vec2("anchorMin", node.anchorMin);
    r.Vec2("anchorMax", node.anchorMax);
    r.Vec2("pivot", node.pivot);
    r.Vec2("pos", node.anchoredPosition);
    r.Vec2("size", node.sizeDelta);
    Vector2 offset;
    // Offsets go through setters instead of plain fields, so presence is tested first; otherwise a
    // missing attribute would push a zero offset into the node.
    if (r.Raw("offsetMin")) {
      r.Vec2("offsetMin", offset);
      node.SetOffsetMin(offset);
    }
    if (r.Raw("offsetMax")) {
      r.Vec2("offsetMax", offset);
      node.SetOffsetMax(offset);
    }
    r.Float("z", node.positionZ);
    if (auto v = r.Raw("scale")) {
      const auto s = r.Numbers("scale", *v, 2, 3);
      // Numbers guarantees at least two values, so only the third needs a size check: "2 2"
      // becomes {2, 2, 1}.
      node.localScale = {s[0], s[1], s.size() == 3 ? s[2] : 1.0f};
    }
    if (auto v = r.Raw("rotation")) {
      const auto a = r.Numbers("rotation", *v, 1, 3);
      // Numbers checks only a range, and two lies between 1 and 3, so that count has to be refused
      // separately.
      if (a.size() == 2) r.FailValue("rotation", *v, "is not 1 or 3 numbers");
      node.localEulerAngles = a.size() == 1 ? Vector3{0, 0, a[0]} : Vector3{a[0], a[1], a[2]};
    }

    // Component kinds met so far in this node. Child nodes leave the loop early through `continue`
    // and never get here, so they may repeat.
    std::vector<std::string_view> seen;
    for (pugi::xml_node child : element.children()) {
      // The default parse options drop text made up only of whitespace, so indentation between
      // elements doesn't trigger this error.
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        throw SceneError{Where(element) + "unexpected text \"" + Shorten(child.value()) + "\""};
      }
      if (child.type() != pugi::node_element) continue;
      const std::string_view kind = child.name();
      if (kind == "node") {
        // The child is attached to its parent before its own content is read, which keeps siblings
        // in document order.
        ReadNode(child, node.CreateChild(NodeName(child)), depth + 1);
        continue;
      }
      if (std::find(seen.begin(), seen.end(), kind) != seen.end()) {
        throw SceneError{Where(child) + "a node has at most one <" + std::string(kind) + ">"};
      }
      seen.push_back(kind);
      ReadComponent(child, kind, node);
    }
  }

  // Trims blanks at both ends and keeps at most 30 bytes for the message; 40 bytes become the
  // first 30 and "...". Text that is all blanks gives an empty string.
  static std::string Shorten(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    text = first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    std::string s(text.substr(0, 30));
    return text.size() > 30 ? s + "..." : s;
  }

  // In each branch the reader is built first, which rejects wrong attribute names before the
  // component is added. Values then go straight into the component's fields, so absent attributes
  // keep its defaults. A new component needs a branch here, with every attribute it reads in the
  // allowed list.
  void ReadComponent(pugi::xml_node element, std::string_view kind, UiNode& node) {
    if (element.first_child()) throw SceneError{Where(element) + "a component element has no content"};
    if (kind == "canvas") {
      const ElementReader r(*this, element, {"enabled"});
      r.Bool("enabled", node.AddCanvas().enabled);
    } else if (kind == "scaler") {
      const ElementReader r(*this, element, {"reference", "match"});
      CanvasScaler& s = node.AddCanvasScaler();
      r.Vec2("reference", s.referenceResolution);
      r.Float("match", s.matchWidthOrHeight);
    } else if (kind == "image") {
      const ElementReader r(*this, element, {"sprite", "color", "enabled", "raycast", "preserveAspect"});
      Image& i = node.AddImage();
      r.String("sprite", i.sprite);
      r.Colour("color", i.color);
      r.Bool("enabled", i.enabled);
      r.Bool("raycast", i.raycastTarget);
      r.Bool("preserveAspect", i.preserveAspect);
    } else if (kind == "label") {
      ReadLabel(element, node);
    } else if (kind == "button") {
      const ElementReader r(*this, element, {"interactable", "hitMargin"});
      Button& b = node.AddButton();
      r.Bool("interactable", b.interactable);
      r.Vec2("hitMargin", b.hitMargin);
    } else if (kind == "input") {
      const ElementReader r(*this, element,
                            {"kind", "text", "textComponent", "placeholder", "caret", "focusFrame", "interactable", "enabled",
                             "keyboard"});
      LabelKind labelKind = LabelKind::Rich;
      // The kind has to be known before the field is added, because AddInputField takes it as an
      // argument. Without the attribute it stays rich.
      r.Enum("kind", labelKind, kLabelKinds);
      InputField& f = node.AddInputField(labelKind);
      r.String("text", f.text);
      r.Bool("interactable", f.interactable);
      r.Bool("enabled", f.enabled);
      r.Enum("keyboard", f.keyboardType, kKeyboards);
      Refer(r, element, node, "textComponent", f.textComponent);
      Refer(r, element, node, "placeholder", f.placeholder);
      Refer(r, element, node, "caret", f.caret);
      Refer(r, element, node, "focusFrame", f.focusFrame);
    } else if (kind == "scroll") {
      const ElementReader r(*this, element,
                            {"content", "viewport", "horizontal", "vertical", "elastic", "elasticity", "inertia",
                             "deceleration"});
      ScrollView& s = node.AddScrollView();
      r.Bool("horizontal", s.horizontal);
      r.Bool("vertical", s.vertical);
      r.Bool("elastic", s.elastic);
      r.Float("elasticity", s.elasticity);
      r.Bool("inertia", s.inertia);
      r.Float("deceleration", s.decelerationRate);
      Refer(r, element, node, "content", s.content);
      Refer(r, element, node, "viewport", s.viewport);
    } else if (kind == "grid") {
      const ElementReader r(*this, element, {"cell", "spacing", "columns", "padding"});
      GridLayout& g = node.AddGridLayout();
      r.Vec2("cell", g.cellSize);
      r.Vec2("spacing", g.spacing);
      // The minimum of 1 makes columns="0" an error here instead of a value the layout would have
      // to correct.
      r.Int("columns", g.columns, 1);
      r.MarginsOf("padding", g.padding);
    } else if (kind == "tiling") {
      const ElementReader r(*this, element, {"period"});
      r.Vec2("period", node.AddTiling().period);
    } else {
      throw SceneError{Where(element) + "unknown element"};
    }
  }

  // Follows the pattern of ReadComponent, with the kind read first because AddLabel needs it to
  // create the label.
  void ReadLabel(pugi::xml_node element, UiNode& node) {
    const ElementReader r(*this, element,
                          {"kind", "text", "color", "fontSize", "autoSize", "min", "max", "align", "material",
                           "margin", "wrap", "clip", "enabled", "raycast", "sprites"});
    LabelKind labelKind = LabelKind::Rich;
    r.Enum("kind", labelKind, kLabelKinds);
    TextLabel& l = node.AddLabel(labelKind);
    r.String("text", l.text);
    r.Colour("color", l.color);
    r.Float("fontSize", l.fontSize);
    r.Bool("autoSize", l.autoSize);
    r.Float("min", l.fontSizeMin);
    r.Float("max", l.fontSizeMax);
    r.Enum("align", l.alignment, kAlignments);
    r.String("material", l.material);
    r.MarginsOf("margin", l.margin);
    r.Bool("wrap", l.wrap);
    r.Bool("clip", l.clip);
    r.Bool("enabled", l.enabled);
    r.Bool("raycast", l.raycastTarget);
    r.Enum("sprites", l.spriteSet, kSpriteSets);
  }

  // Queues a reference without looking it up. An absent or empty attribute queues nothing and
  // leaves the slot as it is. `slot` is taken by reference because its address is stored, so
  // callers must pass the component's field and not a local copy.
  void Refer(const ElementReader& r, pugi::xml_node element, UiNode& owner, const char* attribute, UiNode*& slot) {
    const auto name = r.Raw(attribute);
    if (!name || name->empty()) return;
    references_.push_back({&owner, &slot, std::string(*name), Where(element), attribute});
  }

  // References may name nodes that come later in the document, so they are resolved at the end.
  void ResolveReferences() {
    for (const Reference& ref : references_) {
      // The search starts at the node that carries the component, so the same name may occur
      // elsewhere in the scene without clashing.
      const std::vector<UiNode*> found = ref.owner->FindAll(ref.name);
      if (found.size() != 1) {
        throw SceneError{ref.where + "attribute " + ref.attribute + ": " +
                         (found.empty() ? "no node" : std::to_string(found.size()) + " nodes") + " named \"" +
                         ref.name + "\" inside \"" + ref.owner->Name() + "\""};
      }
      *ref.slot = found.front();
    }
  }

  // Deeper trees are surely a mistake, and reading them would recurse without bound.
  static constexpr int kMaxDepth = 256;

  const std::string& text_;
  std::vector<Reference> references_;
};

// Checks every attribute name up front, so an existing reader has only allowed names, each given
// once. pugixml keeps repeated attributes and attribute() returns the first, so a second one would
// otherwise be ignored silently.
ElementReader::ElementReader(const Loader& loader, pugi::xml_node element,
                             std::initializer_list<std::string_view> allowed)
    : loader_(loader), element_(element) {
  std::vector<std::string_view> seen;
  for (pugi::xml_attribute a : element.attributes()) {
    const std::string_view name = a.name();
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) Fail("attribute " + std::string(name) + " given twice");
    seen.push_back(name);
    if (std::find(allowed.begin(), allowed.end(), std::string_view(a.name())) == allowed.end()) {
      Fail("unknown attribute " + std::string(a.name()));
    }
  }
}

void ElementReader::Fail(const std::string& message) const { throw SceneError{loader_.Where(element_) + message}; }

}  // namespace

// Only SceneError becomes a null result; other exceptions, such as a failed allocation, pass
// through to the caller. On success the old content of *error is cleared.
std::unique_ptr<UiNode> LoadScene(const std::string& xmlText, std::string* error) {
  try {
    auto tree = Loader(xmlText).Load();
    if (error) error->clear();
    return tree;
  } catch (const SceneError& e) {
    if (error) *error = e.message;
    return nullptr;
  }
}

std::unique_ptr<UiNode> LoadSceneFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // An empty file inserts nothing, which sets the fail bit on `content` and not on `in`. It
  // therefore goes on to LoadScene and fails there for want of a root node.
  if (in.is_open()) content << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    if (error) *error = path + ": cannot be read";
    return nullptr;
  }
  std::string message;
  // The message is collected locally so that the path can be put before it, and `error` may still
  // be null.
  auto tree = LoadScene(content.str(), &message);
  if (error) *error = tree ? std::string() : path + ": " + message;
  return tree;
}

}  // namespace valence::platform
