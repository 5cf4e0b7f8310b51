// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/check/gallery.h"

#include <array>
#include <string>

#include "platform/scene/grid_layout.h"
#include "platform/draw/sprites.h"
#include "platform/text/text_services.h"

namespace valence::platform {
namespace {

// Builds a node tree that shows the drawing features side by side on a 1920 x 1080 page.
// BuildGallery makes the root, a pale background and the page, then four functions fill fixed
// areas: sprites at the top, labels in the middle, turned boxes at the lower left and element
// names at the lower right. They share Place for positions and Text for labels, both of which
// return a reference so that the caller can adjust the result. The coordinates are written by
// hand, so a block that grows can run into its neighbour.
constexpr Color kInk{0.196f, 0.196f, 0.196f, 1};
constexpr Color kPale{0.945f, 0.953f, 0.965f, 1};
constexpr Color kGreen{0.55f, 0.85f, 0.60f, 1};
constexpr Color kRed{0.95f, 0.55f, 0.55f, 1};
constexpr std::array<Color, 6> kCategories = {{{0.99f, 0.82f, 0.55f, 1},
                                               {0.62f, 0.84f, 0.96f, 1},
                                               {0.80f, 0.93f, 0.62f, 1},
                                               {0.96f, 0.70f, 0.76f, 1},
                                               {0.85f, 0.78f, 0.96f, 1},
                                               {0.99f, 0.93f, 0.56f, 1}}};

// A node placed by its top left corner, in units from the parent's top left.
UiNode& Place(UiNode& parent, std::string name, float x, float y, float w, float h) {
  UiNode& n = parent.CreateChild(std::move(name));
  n.SetAnchors({0, 1}, {0, 1});
  n.pivot = {0, 1};
  // Scene coordinates grow upwards while callers count down from the top, hence the minus: y = 64
  // is stored as -64.
  n.anchoredPosition = {x, -y};
  n.sizeDelta = {w, h};
  return n;
}

TextLabel& Text(UiNode& node, std::string text, float size, TextAlignment alignment = TextAlignment::Center,
                LabelKind kind = LabelKind::Rich) {
  TextLabel& label = node.AddLabel(kind);
  label.text = std::move(text);
  label.fontSize = size;
  // The maximum equals the wanted size, so a caller that turns on autoSize gets text that may
  // shrink but not grow.
  label.fontSizeMax = size;
  label.alignment = alignment;
  label.color = kInk;
  return label;
}

void Heading(UiNode& parent, std::string text, float x, float y) {
  Text(Place(parent, "Heading", x, y, 900, 40), std::move(text), 28, TextAlignment::Left).material = "bold";
}

// The index matters only for the cell shapes, which take the category colours in turn: index 8
// gets colour 8 % 6 = 2. White is for sprites shown in their own colours, and the default is a
// dark grey.
Color SpriteTint(SpriteId id, std::size_t index) {
  switch (id) {
    case SpriteId::CellThin:
    case SpriteId::CellMedium:
    case SpriteId::CellThick:
    case SpriteId::CellThinHighlight:
    case SpriteId::CellMediumHighlight:
    case SpriteId::CellThickHighlight:
    case SpriteId::CellFrame:
    case SpriteId::CustomBoxSelected: return kCategories[index % kCategories.size()];
    case SpriteId::Tick: return {0.30f, 0.65f, 0.40f, 1};
    case SpriteId::Cross: return {0.85f, 0.35f, 0.35f, 1};
    case SpriteId::TickWhiteFaded:
    case SpriteId::CrossWhiteFaded:
    case SpriteId::IconRight:
    case SpriteId::IconWrong:
    case SpriteId::IconClock:
    case SpriteId::CustomBox:
    case SpriteId::Panel:
    case SpriteId::Pill: return {1, 1, 1, 1};
    case SpriteId::Square: return {0.7f, 0.72f, 0.75f, 1};
    default: return {0.30f, 0.32f, 0.35f, 1};
  }
}

void Sprites(UiNode& page) {
  Heading(page, "Sprites", 40, 20);
  UiNode& grid = Place(page, "Sprites", 40, 64, 1840, 340);
  GridLayout& layout = grid.AddGridLayout();
  layout.cellSize = {132, 160};
  layout.spacing = {9, 12};
  // 13 cells of 132 with 12 gaps of 9 take 1824 of the 1840 units, and two rows take 332 of 340.
  // More than 26 sprites would therefore need smaller cells or a higher block.
  layout.columns = 13;
  const auto names = SpriteNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Relies on SpriteNames listing the names in the order of the SpriteId values; otherwise tints
    // and special cases would land on the wrong picture.
    const SpriteId id = static_cast<SpriteId>(i);
    UiNode& cell = grid.CreateChild("Sprite_" + std::string(names[i]));
    UiNode& picture = cell.CreateChild("Picture");
    picture.SetAnchors({0.5f, 1}, {0.5f, 1});
    picture.pivot = {0.5f, 1};
    // The picture covers 6 to 106 units below the cell's top, and the name begins at 160 - 44 =
    // 116, so the two do not touch.
    picture.anchoredPosition = {0, -6};
    const bool wide = id == SpriteId::Pill || id == SpriteId::Panel;
    picture.sizeDelta = {wide ? 124.0f : 100.0f, wide ? 70.0f : 100.0f};
    if (id == SpriteId::TickWhiteFaded || id == SpriteId::CrossWhiteFaded) {
      // White marks show on the answer colours they are drawn over.
      picture.AddImage("cell_medium").color = id == SpriteId::TickWhiteFaded ? kGreen : kRed;
      UiNode& mark = picture.CreateChild("Mark");
      mark.Stretch();
      mark.AddImage(std::string(names[i]));
    } else {
      picture.AddImage(std::string(names[i])).color = SpriteTint(id, i);
    }
    UiNode& name = cell.CreateChild("Name");
    // The anchors span the cell's bottom edge, so a width of 0 in sizeDelta means exactly as wide
    // as the cell.
    name.SetAnchors({0, 0}, {1, 0});
    name.pivot = {0.5f, 0};
    name.sizeDelta = {0, 44};
    TextLabel& caption = Text(name, std::string(names[i]), 17);
    // With wrapping off, a long sprite name shrinks from 17 towards 10 instead of breaking into a
    // second line.
    caption.autoSize = true;
    caption.fontSizeMin = 10;
    caption.wrap = false;
  }
  // Comes after the loop because the cells have to exist before they can be arranged.
  ApplyGridLayout(grid);
}

void Labels(UiNode& page) {
  Heading(page, "Labels and markup", 40, 420);
  // Each string tries one part of the markup, so a fault shows up next to its own description. The
  // last one holds values that make no sense, to see that the rest of the page stays intact.
  const std::array<const char*, 12> rich = {
      "Plain rich text: Iron, Fe, 26, 55.845",
      "Inline icons: <sprite=0> right  <sprite=1> wrong  <sprite=2> 1:05",
      "Alpha: <alpha=#88>faded half way</alpha> and back",
      "Size: normal <size=85%>85 percent</size> <size=50%>50 percent</size>",
      "Colour: <color=#E06666>red</color>, <color=#55B26F>green</color>, <color=\"blue\">named</color>",
      "<material=\"bold\">Material bold</material> and plain",
      "<material=\"thick\">Material thick bold</material>",
      "<material=\"outlined\">Material outlined</material>",
      "<margin=1.5em>Margin of one and a half em</margin>",
      "Vertical offset: base <voffset=0.4em>raised</voffset> base",
      "Line break: one\nand two",
      "Hostile markup: <size=100000%>big</size><sprite=99><color=#zz>",
  };
  for (std::size_t i = 0; i < rich.size(); ++i) {
    // Fills two columns of six from top to bottom: string 8 is in row 2 of column 1, at x = 660, y
    // = 558.
    const float row = static_cast<float>(i % 6), column = static_cast<float>(i / 6);
    UiNode& n = Place(page, "Rich_" + std::to_string(i), 40 + column * 620, 466 + row * 46, 600, 44);
    TextLabel& label = Text(n, rich[i], 24, TextAlignment::Left);
    label.autoSize = true;
    label.fontSizeMin = 10;
  }
  UiNode& basic = Place(page, "Basic", 1280, 466, 600, 44);
  // The same kind of tags in a Basic label, to compare with the rich ones beside it.
  Text(basic, "Basic label, <b>markup shown as typed</b>", 24, TextAlignment::Left, LabelKind::Basic);
  UiNode& shrink = Place(page, "AutoSize", 1280, 512, 300, 44);
  shrink.AddImage("panel");
  // Far too long for 300 units at size 40, so the shrinking is visible against the panel.
  TextLabel& autoSize = Text(shrink, "Auto-size shrinks this long text to fit", 40);
  autoSize.autoSize = true;
  autoSize.fontSizeMin = 10;
  const std::array<TextAlignment, 3> alignments = {TextAlignment::TopLeft, TextAlignment::Center,
                                                   TextAlignment::BottomRight};
  const std::array<const char*, 3> alignmentNames = {"top left", "centre", "bottom right"};
  for (std::size_t i = 0; i < alignments.size(); ++i) {
    // Boxes of 190 at steps of 202 leave 12 units between them.
    UiNode& box = Place(page, "Aligned_" + std::to_string(i), 1280 + static_cast<float>(i) * 202, 566, 190, 90);
    box.AddImage("panel");
    Text(box, alignmentNames[i], 22, alignments[i]).margin = {8, 6, 8, 6};
  }
  UiNode& white = Place(page, "OnColour", 1280, 666, 600, 56);
  white.AddImage("pill").color = {0.30f, 0.32f, 0.35f, 1};
  Text(white, "White text on a dark pill", 26).color = {1, 1, 1, 1};
}

void TurnedBoxes(UiNode& page) {
  Heading(page, "Turned and scaled", 40, 740);
  const std::array<float, 6> tilts = {-4, 3, -2, 5, -3, 2};
  const std::array<const char*, 6> options = {"Hydrogen", "Helium", "Lithium", "Beryllium", "Boron", "Carbon"};
  for (std::size_t i = 0; i < tilts.size(); ++i) {
    UiNode& box = Place(page, "q_Option_" + std::to_string(i + 1), 40 + static_cast<float>(i % 3) * 200,
                        790 + static_cast<float>(i / 3) * 130, 180, 110);
    // Place puts the pivot at the top left corner. Moving it to the centre alone would shift the
    // box, so the position moves by half its size, 90 right and 55 down, and the box then turns
    // about its middle.
    box.pivot = {0.5f, 0.5f};
    box.anchoredPosition = box.anchoredPosition + Vector2{90, -55};
    box.SetLocalRotation(tilts[i]);
    box.AddImage("cell_medium").color = kCategories[i];
    Text(box, options[i], 28);
  }
  // The same move of the pivot, with half of 100. Scaling by 1.5 then spreads evenly around the
  // centre, 25 units on each side before the turn.
  UiNode& scaled = Place(page, "Scaled", 690, 800, 100, 100);
  scaled.pivot = {0.5f, 0.5f};
  scaled.anchoredPosition = scaled.anchoredPosition + Vector2{50, -50};
  scaled.localScale = {1.5f, 1.5f, 1};
  scaled.SetLocalRotation(30);
  scaled.AddImage("cell_thick_highlight").color = kCategories[4];
  Text(scaled, "<size=60%>26</size>\nFe", 30);
  UiNode& stretched = Place(page, "Stretched", 640, 960, 100, 100);
  // The pivot stays at the top left here, so the box grows from that corner to 200 x 80 units.
  stretched.localScale = {2, 0.8f, 1};
  stretched.AddImage("cell_thin").color = kCategories[1];
  Text(stretched, "2 x 0.8", 24);
}

void Names(UiNode& page) {
  Heading(page, "Element names", 900, 740);
  const std::array<const char*, 15> names = {
      "Hélium", "Nitrógeno", "Sódio", "Çinko", "Železo", "Железо", "Кислород", "水素", "ヘリウム",
      "氢", "铁", "수소", "헬륨", "هيدروجين", "حديد"};
  UiNode& grid = Place(page, "Names", 900, 790, 980, 280);
  GridLayout& layout = grid.AddGridLayout();
  // Five cells of 184 with four gaps of 15 fill the width of 980 exactly, and three rows take 268
  // of the 280 units.
  layout.cellSize = {184, 80};
  layout.spacing = {15, 14};
  layout.columns = 5;
  for (std::size_t i = 0; i < names.size(); ++i) {
    UiNode& pill = grid.CreateChild("Name_" + std::to_string(i));
    pill.AddImage("pill");
    // Arabic is shown as the game shows it: shaped, in display order.
    const bool arabic = i >= 13;
    Text(pill, arabic ? ShapeArabic(names[i], false, true) : names[i], 34).material = "bold";
  }
  ApplyGridLayout(grid);
}

}  // namespace

// The caller owns the returned root. The page has a fixed size, and the positions given to Place
// by the four functions count from its top left corner.
std::unique_ptr<UiNode> BuildGallery() {
  auto root = std::make_unique<UiNode>("Gallery");
  root->AddCanvasScaler().matchWidthOrHeight = 1;
  root->AddCanvas();
  UiNode& background = root->CreateChild("Background");
  background.Stretch();
  background.AddImage().color = kPale;
  UiNode& page = root->CreateChild("Page");
  page.sizeDelta = {1920, 1080};
  Sprites(page);
  Labels(page);
  TurnedBoxes(page);
  Names(page);
  return root;
}

}  // namespace valence::platform
