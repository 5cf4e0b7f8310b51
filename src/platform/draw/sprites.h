// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sprites the screens show, drawn as vector shapes at the pixel size they are shown.
//
// Sprites are authored in white and greys (the three inline icons in their own colours) and are
// multiplied by the image colour: a white cell tinted with a category colour takes that colour and its
// grey border a darker shade of it. The tint's opacity is applied when the sprite is composited, so
// fading an image never redraws it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/scene/components.h"
#include "platform/core/geometry.h"

typedef struct _cairo cairo_t;

namespace valence::platform {

enum class SpriteId : std::uint8_t {
  Square,
  CellThin,
  CellMedium,
  CellThick,
  CellThinHighlight,
  CellMediumHighlight,
  CellThickHighlight,
  CustomBox,
  CustomBoxSelected,
  Tick,
  Cross,
  TickWhiteFaded,
  CrossWhiteFaded,
  ZoomIn,
  ZoomOut,
  ArrowLeft,
  ArrowRight,
  IconRight,
  IconWrong,
  IconClock,
  Gear,
  BackArrow,
  PageDot,
  Panel,
  Pill,
  CellFrame,  // the ring of a cell box alone, for a frame laid over a cell
  Globe,      // the language button's icon
};

// Every sprite name, in SpriteId order.
std::span<const std::string_view> SpriteNames();
std::string_view SpriteName(SpriteId id);
// The sprite of a name; the empty name is the plain square. Unknown names give nothing.
std::optional<SpriteId> FindSprite(std::string_view name);
// True for the empty name and every name of SpriteNames().
bool IsKnownSprite(std::string_view name);
// The inline icon of `<sprite=N>` in rich text (0 right, 1 wrong, 2 clock); nothing for other N.
std::optional<SpriteId> InlineIconSprite(int index);

// For a sprite that holds content (cells, boxes, panels, pills), how far its border reaches in from
// each side of a width x height box, in the box's units: content inside stays clear of the border and a
// pill's round ends. Nothing for icons, marks and the plain square.
std::optional<Margins> SpriteBorder(SpriteId id, double width, double height);

// True when the sprite's shapes never overlap: drawn translucent straight onto a picture, it looks as
// its bitmap painted with that opacity does.
bool SpriteShapesApart(SpriteId id);

// For a sprite whose columns are all alike between its left and right corners, and its rows between
// its top and bottom ones (rounded boxes, rings, pills), how far those corners reach in from each side
// of a width x height drawing, in its units: a large one can be kept as its corners and one column and
// row between them. Nothing for the others.
std::optional<double> SpriteCornerReach(SpriteId id, double width, double height);

// A sprite drawn as layers of one colour each, painted in turn (a ring, then the box inside it): how
// many it has, none for the others. Kept as coverage alone, such a sprite takes a byte a pixel for
// each layer instead of four.
int SpriteLayers(SpriteId id);
// The colour layer `layer` of the sprite is painted in, multiplied by `tint` (its opacity included).
Color SpriteLayerColor(SpriteId id, int layer, Color tint);
// Draws only that layer of the sprite, as DrawSprite draws it.
void DrawSpriteLayer(cairo_t* cr, SpriteId id, double width, double height, int layer, Color tint);

// Draws the sprite into the box (0, 0)-(width, height) of `cr`, in the current user space (y down),
// multiplied by `tint` (its opacity included).
void DrawSprite(cairo_t* cr, SpriteId id, double width, double height, Color tint);

}  // namespace valence::platform
