// SPDX-License-Identifier: GPL-3.0-or-later
// Frames that show what the last one showed are not painted; a change repaints only its box, and the
// result is the picture a whole repaint makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/compositor_fixture.h"

namespace valence::platform {
namespace {

// Boxes, a label and a scroll view's clipped content, upright so that every repaint is exact.
// What lies under everything else: nothing, or a fill that may let the background through.
enum class Backdrop { None, Opaque, Translucent, OpaqueHalf, OpaqueClipped };

// Builds the same tree for the same backdrop each time, which lets one scene be changed between
// frames and another be changed before its first frame, and their pictures compared. The pointers
// are shortcuts for the tests to reach the nodes they change.
struct DamageScene : testing::CompositorFixture {
  UiNode* box = nullptr;
  UiNode* other = nullptr;
  UiNode* caption = nullptr;
  UiNode* content = nullptr;
  // The backdrop is added first so that everything else is drawn over it.
  explicit DamageScene(Backdrop backdrop = Backdrop::None) {
    switch (backdrop) {
      case Backdrop::None: break;
      case Backdrop::Opaque: Box(*root, "Backdrop", {0, 0}, {1920, 1080}, {0.5f, 0.55f, 0.6f, 1}); break;
      case Backdrop::Translucent: Box(*root, "Backdrop", {0, 0}, {1920, 1080}, {0.5f, 0.55f, 0.6f, 0.5f}); break;
      // Covers the left half alone: Box stands on it, Other and View stand off it, and Caption,
      // from 600 to 1000, straddles its edge at 960.
      case Backdrop::OpaqueHalf: Box(*root, "Backdrop", {0, 0}, {960, 1080}, {0.5f, 0.55f, 0.6f, 1}); break;
      case Backdrop::OpaqueClipped: {
        UiNode& frame = Box(*root, "Frame", {0, 0}, {1920, 1080}, {0.1f, 0.1f, 0.4f, 1});
        frame.AddScrollView().viewport = &frame;
        // Reaches past the frame on all sides, from -200 to 2200 across and to 1300 down, so the
        // opaque area that counts is what the clip leaves of it.
        Box(frame, "Backdrop", {-200, -200}, {2400, 1500}, {0.5f, 0.55f, 0.6f, 1});
        Box(frame, "Hidden", {600, 600}, {100, 100}, {0.9f, 0.9f, 0.9f, 1});
        break;
      }
    }
    box = &Box(*root, "Box", {100, 100}, {80, 60}, {0.9f, 0.3f, 0.2f, 1});
    other = &Box(*root, "Other", {1500, 800}, {200, 120}, {0.2f, 0.6f, 0.9f, 1});
    // The caption's own fill has alpha 0, so the text is all that shows of it.
    caption = &Box(*root, "Caption", {600, 500}, {400, 100}, {1, 1, 1, 0});
    TextLabel& label = caption->AddLabel();
    label.text = "Iron";
    label.fontSize = 50;
    UiNode& view = Box(*root, "View", {1000, 100}, {300, 200}, {0.3f, 0.3f, 0.3f, 1});
    view.AddScrollView().viewport = &view;
    // Content fits inside the view at first. Scrolled to (150, 90) it would end at 350 by 240 in a
    // view of 300 by 200, so the clip then cuts it.
    content = &Box(view, "Content", {0, 0}, {200, 150}, {0.95f, 0.8f, 0.1f, 1});
  }
};

// Compares exactly, pixel by pixel, over the size of `a`; both compositors must have the same
// size.
bool SameImage(const Compositor& a, const Compositor& b) {
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (!(a.PixelAt(x, y) == b.PixelAt(x, y))) return false;
    }
  }
  return true;
}

// What a frame repainted in part shows must be what a frame drawn afresh with the same changes shows.
bool SameAsDrawnAfresh(const DamageScene& warm, Backdrop backdrop, const std::function<void(DamageScene&)>& set) {
  // A new scene has no earlier frame to lean on, so its first Draw paints everything. `set` must
  // therefore lead to the same state here as it did in the warm scene.
  DamageScene fresh(backdrop);
  set(fresh);
  fresh.compositor.Draw(*fresh.root);
  return SameImage(warm.compositor, fresh.compositor);
}

TEST(FrameDamage, AnUnchangedFrameIsNotPainted) {
  DamageScene s;
  // Draw returns true when it painted and false when the frame was skipped; the tests below depend
  // on that.
  EXPECT_TRUE(s.compositor.Draw(*s.root));
  const std::uint64_t painted = s.compositor.PaintedFrames();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.compositor.Draw(*s.root));
  EXPECT_EQ(s.compositor.PaintedFrames(), painted);
  int x = 0, y = 0, w = 0, h = 0;
  // After a skipped frame there is no damage to report, not even that of the last painted one.
  EXPECT_FALSE(s.compositor.Damaged(x, y, w, h));
  s.compositor.DrawForCapture(*s.root);
  EXPECT_EQ(s.compositor.PaintedFrames(), painted + 1) << "a capture always paints";
}

TEST(FrameDamage, EveryChangeShowsAsAWholeRepaintWouldShowIt) {
  // `apply` runs on two scenes, the warm one and the fresh one, so it may touch only the scene it
  // is given.
  struct Change {
    const char* what;
    std::function<void(DamageScene&)> apply;
  };
  const Change changes[] = {
      {"move", [](DamageScene& s) { s.box->anchoredPosition = {300, 260}; }},
      {"colour", [](DamageScene& s) { s.box->image()->color = {0.1f, 0.8f, 0.2f, 1}; }},
      {"opacity", [](DamageScene& s) { s.box->image()->color.a = 0.5f; }},
      {"hide", [](DamageScene& s) { s.box->SetActive(false); }},
      {"rotate", [](DamageScene& s) { s.box->SetLocalRotation(20); }},
      {"text", [](DamageScene& s) { s.caption->label()->text = "Cobalt"; }},
      {"text colour", [](DamageScene& s) { s.caption->label()->color = {0.9f, 0.9f, 0.1f, 1}; }},
      {"scroll", [](DamageScene& s) { s.content->anchoredPosition = {150, 90}; }},
      {"background", [](DamageScene& s) { s.compositor.SetBackground({0.2f, 0.2f, 0.2f, 1}); }},
  };
  // Each change meets each backdrop, because what lies beneath decides how much of the frame a
  // repaint must restore.
  const Backdrop backdrops[] = {Backdrop::None, Backdrop::Opaque, Backdrop::Translucent, Backdrop::OpaqueHalf,
                                 Backdrop::OpaqueClipped};
  for (const Backdrop backdrop : backdrops) {
    for (const Change& change : changes) {
      // The backdrop appears by its enum value in a failure message, so 3 means OpaqueHalf.
      const std::string what = std::string(change.what) + " over backdrop " + std::to_string(static_cast<int>(backdrop));
      DamageScene warm(backdrop);
      warm.compositor.Draw(*warm.root);
      // The second Draw changes nothing and is skipped, so the change that follows also proves
      // that a skipped frame leaves the record of the last picture usable.
      warm.compositor.Draw(*warm.root);
      change.apply(warm);
      // This holds for every pair, so a new background colour counts as a painted frame even over
      // an opaque backdrop.
      EXPECT_TRUE(warm.compositor.Draw(*warm.root)) << what;
      EXPECT_TRUE(SameAsDrawnAfresh(warm, backdrop, change.apply)) << what;
      // A false here shows that the change was taken into the record; otherwise it would be
      // painted again on every frame.
      EXPECT_FALSE(warm.compositor.Draw(*warm.root)) << what << ": the next frame is the same";
    }
  }
}

TEST(FrameDamage, ChangesFarApartRepaintOnlyTheirOwnBoxes) {
  struct Case {
    const char* what;
    std::function<void(DamageScene&)> apply;
  };
  // Each moves both boxes; "appear" adds a step to the frame, "vanish" takes one away.
  const Case cases[] = {
      {"move", [](DamageScene& s) {
         // At two units a pixel this shifts the box 10 by 5 pixels. Its old and new places fit in
         // 50 by 35 pixels and those of `other` in 110 by 65, about 8900 pixels in all.
         s.box->anchoredPosition = {120, 110};
         s.other->anchoredPosition = {1480, 790};
       }},
      {"appear", [](DamageScene& s) {
         s.box->anchoredPosition = {120, 110};
         s.other->anchoredPosition = {1480, 790};
         // Added last, so it comes at the end of the drawing order and the steps before it keep
         // their places.
         testing::CompositorFixture::Box(*s.root, "New", {200, 900}, {40, 40}, {1, 1, 1, 1});
       }},
      {"vanish", [](DamageScene& s) {
         s.box->SetActive(false);
         s.other->anchoredPosition = {1480, 790};
       }},
  };
  for (const Backdrop backdrop : {Backdrop::None, Backdrop::Opaque}) {
    for (const Case& c : cases) {
      DamageScene warm(backdrop);
      warm.compositor.Draw(*warm.root);
      // Only one frame has been drawn so far, so the damage is measured against a first, whole
      // repaint.
      c.apply(warm);
      ASSERT_TRUE(warm.compositor.Draw(*warm.root)) << c.what;
      const std::vector<PixelBox>& boxes = warm.compositor.DamagedBoxes();
      EXPECT_GE(boxes.size(), 2u) << c.what << ": two boxes, not one around both";
      long long area = 0;
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        area += static_cast<long long>(boxes[i].width) * boxes[i].height;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
          const PixelBox& a = boxes[i];
          const PixelBox& b = boxes[j];
          // Boxes that merely touch do not overlap: one covering x 10 to 20 and another starting
          // at 20 fail the strict comparison.
          const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
          EXPECT_FALSE(overlap) << c.what << ": no pixel is painted twice";
        }
      }
      // Since the boxes are disjoint, the sum of their areas is the true number of repainted
      // pixels, and it must stay below a twentieth of the screen.
      EXPECT_LT(area, testing::CompositorFixture::kWidth * testing::CompositorFixture::kHeight / 20) << c.what;
      EXPECT_TRUE(SameAsDrawnAfresh(warm, backdrop, c.apply)) << c.what;
    }
  }
}

TEST(FrameDamage, AMovedBoxRepaintsWhereItWasAndWhereItIs) {
  DamageScene s;
  s.compositor.Draw(*s.root);
  s.box->anchoredPosition = {300, 100};  // two units a pixel: from x 50..90 to 150..190
  ASSERT_TRUE(s.compositor.Draw(*s.root));
  int x = 0, y = 0, w = 0, h = 0;
  // Damaged gives a single box around all the damage, where DamagedBoxes lists the separate ones.
  ASSERT_TRUE(s.compositor.Damaged(x, y, w, h));
  // The bounds are inequalities so that a margin around the box is allowed. The tight answer would
  // be 140 by 30 pixels, well below the tenth of the screen permitted.
  EXPECT_LE(x, 50);
  EXPECT_GE(x + w, 190);
  EXPECT_LT(w * h, testing::CompositorFixture::kWidth * testing::CompositorFixture::kHeight / 10)
      << "the rest of the screen is left alone";
}

TEST(FrameDamage, AClipThatMovesRepaintsOnlyWhereItWasAndWhereItIs) {
  // The content's parent is the scroll view's node, so each change moves the clip and the view's
  // own fill together.
  struct Case {
    const char* what;
    std::function<void(DamageScene&)> apply;
  };
  // The scroll view clips its content; each case changes the clip itself, the content inside kept.
  const Case cases[] = {
      {"moved", [](DamageScene& s) { s.content->Parent()->anchoredPosition = {1020, 110}; }},
      {"scaled", [](DamageScene& s) { s.content->Parent()->localScale = {1.2f, 1.2f, 1}; }},
      {"tilted", [](DamageScene& s) { s.content->Parent()->SetLocalRotation(7); }},
      {"grown", [](DamageScene& s) { s.content->Parent()->sizeDelta = {340, 180}; }},
      {"moved, its content scrolled", [](DamageScene& s) {
         s.content->Parent()->anchoredPosition = {1020, 110};
         s.content->anchoredPosition = {40, 30};
       }},
  };
  for (const Backdrop backdrop : {Backdrop::None, Backdrop::Opaque, Backdrop::OpaqueClipped}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + " over backdrop " + std::to_string(static_cast<int>(backdrop));
      DamageScene warm(backdrop);
      warm.compositor.Draw(*warm.root);
      c.apply(warm);
      ASSERT_TRUE(warm.compositor.Draw(*warm.root)) << what;
      long long area = 0;
      // The view takes 150 by 100 pixels, and moving it by (20, 10) units touches about 160 by
      // 105. The limit of a tenth leaves room for the tilt and the scaling, but not for a repaint
      // of the whole screen.
      for (const PixelBox& b : warm.compositor.DamagedBoxes()) area += static_cast<long long>(b.width) * b.height;
      EXPECT_LT(area, testing::CompositorFixture::kWidth * testing::CompositorFixture::kHeight / 10)
          << what << ": the rest of the screen is left alone";
      EXPECT_TRUE(SameAsDrawnAfresh(warm, backdrop, c.apply)) << what;
      EXPECT_FALSE(warm.compositor.Draw(*warm.root)) << what << ": the next frame is the same";
    }
  }
}

TEST(FrameDamage, AClipThatComesOrGoesWithAllItHoldsRepaintsOnlyWhatItHolds) {
  // `before` sets up the first frame and `apply` the second, because a clip that appears has to be
  // absent, or empty, to begin with.
  struct Case {
    const char* what;
    std::function<void(DamageScene&)> before;  // the frame first drawn
    std::function<void(DamageScene&)> apply;
  };
  const auto clipCaption = [](DamageScene& s) { s.caption->label()->clip = true; };
  const Case cases[] = {
      {"scroll view hidden", [](DamageScene&) {}, [](DamageScene& s) { s.content->Parent()->SetActive(false); }},
      {"scroll view shown", [](DamageScene& s) { s.content->Parent()->SetActive(false); },
       [](DamageScene& s) { s.content->Parent()->SetActive(true); }},
      {"twelve boxes appear in a scroll view", [](DamageScene&) {},
       [](DamageScene& s) {
         // The boxes are 8 units wide and stand 10 apart, ending at 118, and they start at 160,
         // below the content's 150. So all twelve lie visible on the view's own fill, inside the
         // clip.
         for (int k = 0; k < 12; ++k) {
           testing::CompositorFixture::Box(*s.content->Parent(), "Row", {10.0f * static_cast<float>(k), 160}, {8, 8},
                                           {0.1f, 0.2f, 0.9f, 1});
         }
       }},
      {"twelve boxes vanish from a scroll view",
       [](DamageScene& s) {
         for (int k = 0; k < 12; ++k) {
           testing::CompositorFixture::Box(*s.content->Parent(), "Row", {10.0f * static_cast<float>(k), 160}, {8, 8},
                                           {0.1f, 0.2f, 0.9f, 1});
         }
       },
       [](DamageScene& s) {
         for (const auto& row : s.content->Parent()->Children()) {
           // Matching the name spares Content, which is a child of the same view. The rows are
           // hidden and not removed, so the list of children stays unchanged while the loop walks
           // it.
           if (row->Name() == "Row") row->SetActive(false);
         }
       }},
      {"clipped label faded out", clipCaption, [](DamageScene& s) { s.caption->label()->color.a = 0; }},
      {"clipped label appears",
       [](DamageScene& s) {
         // Alpha 0 leaves the clip with no text to draw in the first frame; raising it to 1 then
         // brings clip and text in at once.
         s.caption->label()->clip = true;
         s.caption->label()->color.a = 0;
       },
       [](DamageScene& s) { s.caption->label()->color.a = 1; }},
  };
  for (const Backdrop backdrop : {Backdrop::None, Backdrop::Opaque, Backdrop::OpaqueClipped}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + " over backdrop " + std::to_string(static_cast<int>(backdrop));
      DamageScene warm(backdrop);
      c.before(warm);
      warm.compositor.Draw(*warm.root);
      c.apply(warm);
      ASSERT_TRUE(warm.compositor.Draw(*warm.root)) << what;
      long long area = 0;
      for (const PixelBox& b : warm.compositor.DamagedBoxes()) area += static_cast<long long>(b.width) * b.height;
      EXPECT_LT(area, testing::CompositorFixture::kWidth * testing::CompositorFixture::kHeight / 10)
          << what << ": the rest of the screen is left alone";
      // The fresh scene gets both steps with no Draw between them, so it ends in the warm scene's
      // state without its history.
      EXPECT_TRUE(SameAsDrawnAfresh(warm, backdrop, [&](DamageScene& fresh) {
        c.before(fresh);
        c.apply(fresh);
      })) << what;
      EXPECT_FALSE(warm.compositor.Draw(*warm.root)) << what << ": the next frame is the same";
    }
  }
}

// A box below an opaque panel and one above it.
struct PanelScene : testing::CompositorFixture {
  // The nodes are added from bottom to top. Under, at 600 to 680 by 400 to 460, starts wholly
  // inside the panel's 400 to 1400 by 200 to 800, while Over starts clear of it.
  UiNode* under = nullptr;
  UiNode* panel = nullptr;
  UiNode* over = nullptr;
  PanelScene() {
    Box(*root, "Backdrop", {0, 0}, {1920, 1080}, {0.5f, 0.55f, 0.6f, 1});
    under = &Box(*root, "Under", {600, 400}, {80, 60}, {0.9f, 0.3f, 0.2f, 1});
    panel = &Box(*root, "Panel", {400, 200}, {1000, 600}, {1, 1, 1, 1});
    panel->image()->sprite = "panel";
    over = &Box(*root, "Over", {100, 100}, {80, 60}, {0.2f, 0.6f, 0.9f, 1});
  }
};

TEST(FrameDamage, WhatAnOpaquePanelHidesIsNotRepainted) {
  // `apply` also runs on a fresh scene, so it must set every position the final picture depends
  // on, even one the warm scene already has.
  struct Case {
    const char* what;
    std::function<void(PanelScene&)> apply;
    bool painted;  // whether the frame shows anything new
  };
  const Case cases[] = {
      {"moved under the panel", [](PanelScene& s) { s.under->anchoredPosition = {700, 500}; }, false},
      {"appears under the panel",
       [](PanelScene& s) {
         UiNode& added = testing::CompositorFixture::Box(*s.root, "Added", {900, 500}, {40, 40}, {1, 1, 0, 1});
         // Appended, the node would lie above the panel. Index 1 places it right after the
         // backdrop and so beneath the panel.
         added.SetSiblingIndex(1);
       },
       false},
      {"out from under the panel", [](PanelScene& s) { s.under->anchoredPosition = {300, 400}; }, true},
      {"above, moved onto the panel", [](PanelScene& s) { s.over->anchoredPosition = {800, 500}; }, true},
      {"above and on the panel, vanishes",
       [](PanelScene& s) {
         // Changes nothing in the warm scene, which was already drawn with the box here, so the
         // vanishing is what gets tested.
         s.over->anchoredPosition = {800, 500};
         s.over->SetActive(false);
       },
       true},
      {"the panel moves", [](PanelScene& s) { s.panel->anchoredPosition = {420, 220}; }, true},
      {"the panel fades, the box below moves",
       [](PanelScene& s) {
         // At half alpha the panel no longer hides what is beneath, so the move of the box below
         // must now show.
         s.panel->image()->color.a = 0.5f;
         s.under->anchoredPosition = {700, 500};
       },
       true},
  };
  for (const Case& c : cases) {
    PanelScene warm;
    warm.compositor.Draw(*warm.root);
    // The "above" cases start with the box above the panel already on it.
    if (std::string(c.what).starts_with("above and")) {
      warm.over->anchoredPosition = {800, 500};
      warm.compositor.Draw(*warm.root);
    }
    c.apply(warm);
    // For a change entirely behind the panel, Draw must return false: the tree differs but the
    // picture does not.
    EXPECT_EQ(warm.compositor.Draw(*warm.root), c.painted) << c.what;
    PanelScene fresh;
    c.apply(fresh);
    fresh.compositor.Draw(*fresh.root);
    // Checked for skipped frames as well, which proves that the picture kept on screen is still
    // the right one.
    EXPECT_TRUE(SameImage(warm.compositor, fresh.compositor)) << c.what;
  }
}

TEST(FrameDamage, ABoxHalfUnderAnOpaquePanelRepaintsOnlyItsPartOutside) {
  PanelScene s;
  s.compositor.Draw(*s.root);
  s.under->anchoredPosition = {360, 400};  // pixels 180..220 across, the panel's edge at 200
  ASSERT_TRUE(s.compositor.Draw(*s.root));
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(s.compositor.Damaged(x, y, w, h));
  // The old place, pixels 300 to 340, lay behind the panel and adds nothing, so the damage begins
  // exactly at the new left edge.
  EXPECT_EQ(x, 180);
  // Allows five pixels past the panel's edge at 200, far short of the box's own right side at 220.
  EXPECT_LE(x + w, 205) << "what the panel covers is left alone";
  PanelScene fresh;
  fresh.under->anchoredPosition = {360, 400};
  fresh.compositor.Draw(*fresh.root);
  EXPECT_TRUE(SameImage(s.compositor, fresh.compositor));
}

TEST(FrameDamage, AFramePaintedIntoLentMemoryIsTheFramePaintedIntoItsOwn) {
  DamageScene lent(Backdrop::Opaque);
  DamageScene own(Backdrop::Opaque);
  // The 64 spare bytes a row catch code that takes the row length for the frame's width times
  // four.
  const int stride = DamageScene::kWidth * 4 + 64;  // rows wider than the frame's
  // The two fill values differ from each other and from zero, so any pixel left unpainted shows up
  // in the comparison.
  std::vector<std::uint8_t> first(static_cast<std::size_t>(stride) * DamageScene::kHeight, 0x5a);
  std::vector<std::uint8_t> second(first.size(), 0xa5);
  // Usable only while memory is lent, since it expects the lent stride.
  const auto same = [&](const char* what) {
    EXPECT_EQ(lent.compositor.Stride(), stride) << what;
    EXPECT_TRUE(SameImage(lent.compositor, own.compositor)) << what;
  };
  // Keeps the two scenes in step: the same change and one Draw each, so any difference comes from
  // where the pixels live.
  const auto both = [&](const std::function<void(DamageScene&)>& change) {
    change(lent);
    change(own);
    lent.compositor.Draw(*lent.root);
    own.compositor.Draw(*own.root);
  };
  lent.compositor.PaintInto(first.data(), stride);
  // The compositor works in the lent memory itself, with no copy in between.
  EXPECT_EQ(lent.compositor.Pixels(), first.data());
  both([](DamageScene&) {});
  same("the first frame, over what the memory held");
  both([](DamageScene& s) { s.box->anchoredPosition = {300, 260}; });
  same("a box moved");
  // The new buffer holds none of the last picture, so a frame that counted as unchanged would
  // leave 0xa5 bytes on show. `own` is not drawn again, as its picture still stands.
  lent.compositor.PaintInto(second.data(), stride);
  EXPECT_TRUE(lent.compositor.Draw(*lent.root)) << "new memory is painted whole, though nothing changed";
  same("into other memory");
  // A null pointer ends the loan. The vectors are destroyed before `lent`, having been declared
  // after it, so the compositor must no longer be using them by then.
  lent.compositor.PaintInto(nullptr, 0);
  EXPECT_NE(lent.compositor.Pixels(), second.data());
  EXPECT_TRUE(lent.compositor.Draw(*lent.root));
  EXPECT_TRUE(SameImage(lent.compositor, own.compositor)) << "back in an image of its own";
  // One pixel short of a full row. The call is refused and the compositor stays with its own
  // image.
  lent.compositor.PaintInto(first.data(), DamageScene::kWidth * 4 - 4);
  EXPECT_NE(lent.compositor.Pixels(), first.data()) << "rows too short for the frame are not taken";
}

// Tilted cells with a label each, gliding down a quarter pixel a frame, inside a full-screen backdrop
// that clips them or not: in a clip their kept copies go through Cairo, outside it straight through
// pixman. Both show the same bytes.
struct GlidingCells : testing::CompositorFixture {
  std::vector<UiNode*> cells;
  explicit GlidingCells(bool clipped) {
    UiNode& backdrop = Box(*root, "Backdrop", {0, 0}, {1920, 1080}, {0.945f, 0.953f, 0.965f, 1});
    // This is the one difference between the two scenes, so any unequal byte comes from the path
    // the cells are painted by.
    if (clipped) backdrop.AddScrollView();
    // Different angles, sprites and tints, with one cell upright so that the case without a tilt
    // is compared too.
    const struct {
      Vector2 at;
      float degrees;
      Color tint;
      const char* sprite;
    } placed[] = {{{200, 300}, 7, {0.93f, 0.82f, 0.55f, 1}, "cell_medium"},
                  {{700, 500}, -9, {0.55f, 0.75f, 0.9f, 1}, "cell_thick"},
                  {{1300, 200}, 4, {0.8f, 0.3f, 0.33f, 1}, "panel"},
                  {{1600, 600}, 0, {0.31f, 0.64f, 0.47f, 1}, "cell_thin"}};
    for (const auto& p : placed) {
      UiNode& cell = Box(backdrop, "Cell", p.at, {300, 300}, p.tint);
      cell.image()->sprite = p.sprite;
      // A pivot in the centre makes each cell turn about its own middle.
      cell.pivot = {0.5f, 0.5f};
      cell.SetLocalRotation(p.degrees);
      TextLabel& label = cell.AddLabel();
      label.text = "Fe";
      label.fontSize = 90;
      cells.push_back(&cell);
    }
  }
  void Glide() {
    // Four steps make a whole pixel, so the six frames of the test go through the offsets 0, 0.25,
    // 0.5 and 0.75 and then repeat the first two.
    for (UiNode* cell : cells) cell->anchoredPosition.y -= 0.5f;  // a quarter pixel at two units a pixel
  }
};

TEST(FrameDamage, TiltedCellsPaintTheSameBytesThroughPixmanAsThroughCairo) {
  GlidingCells clipped(true);
  GlidingCells plain(false);
  for (int frame = 0; frame < 6; ++frame) {
    clipped.compositor.Draw(*clipped.root);
    plain.compositor.Draw(*plain.root);
    // Compared after every frame, because each sub-pixel offset gives the cells' edges different
    // coverage, and an error may show at just one of them.
    EXPECT_TRUE(SameImage(clipped.compositor, plain.compositor)) << "frame " << frame;
    // Both scenes must take the same step after the comparison, or the next frames would show the
    // cells in different places.
    clipped.Glide();
    plain.Glide();
  }
  // Guards the test's purpose: if no kept copy had been resampled, equal pictures would say
  // nothing about painting from one.
  EXPECT_GT(plain.compositor.ResampleCount(), 0u) << "the cells were painted from kept copies";
}

}  // namespace
}  // namespace valence::platform
