// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/check/layout_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/scene_loader.h"

namespace valence::platform {
namespace {

// A 1920 x 1080 reference screen drawn at 960 x 540 pixels on a pale grey ground; the scene's nodes go
// between the root's opening and closing tags.
std::unique_ptr<UiNode> LayoutScene(const std::string& nodes) {
  // The load error is reported here, but a null root is still returned: a caller that goes on to
  // use it has to stop by itself.
  std::string error;
  auto root = LoadScene("<node name=\"Root\"><scaler reference=\"1920 1080\"/><canvas/>" + nodes + "</node>", &error);
  EXPECT_NE(root, nullptr) << error;
  return root;
}

// A white panel holding one label.
std::string Panel(const std::string& label, const std::string& box = "size=\"600 200\"") {
  // Here label is finished scene markup, as Label makes it, and may be empty; box is the attribute
  // text of the node L that holds it. The opaque white square gives contrast checks a known
  // ground.
  return "<node name=\"Panel\" size=\"800 400\"><image sprite=\"square\" color=\"#FFFFFFFF\"/>"
         "<node name=\"L\" " + box + ">" + label + "</node></node>";
}

// A label in dark grey unless `extra` sets the colour; 48 units unless it sets the size.
std::string Label(const std::string& text, const std::string& extra = "") {
  // The text goes into an XML attribute as it stands, so callers write markup and line breaks
  // escaped: &lt;, &quot; and &#10;. The defaults are left out by a plain search in extra, because
  // naming an attribute twice would make the scene invalid XML.
  std::string attributes = extra;
  if (extra.find("fontSize") == std::string::npos) attributes += " fontSize=\"48\"";
  if (extra.find("color") == std::string::npos) attributes += " color=\"#2B3440FF\"";
  return "<label text=\"" + text + "\" " + attributes + "/>";
}

// A question card: a thick-bordered cell 224 x 242 with a name label 210 wide over its border.
std::string Card(const std::string& name) {
  // The label's box leaves (224 - 210) / 2 = 7 units to the card's edge on each side. A long name
  // can thus fit its own box and still touch the thick border, which is the situation this card is
  // for.
  return "<node name=\"Card\" size=\"224 242\"><image sprite=\"cell_thick\" color=\"#FFFFFFFF\"/>"
         "<node name=\"Name\" pos=\"0 28\" size=\"210 120\">" + Label(name, "fontSize=\"40\"") + "</node></node>";
}

// A light ground on which white text is too faint unless something else, such as an outline, sets
// it off.
std::string OnGreen(const std::string& label) {
  return "<node name=\"Green\" size=\"400 300\"><image sprite=\"square\" color=\"#99FF80FF\"/>"
         "<node name=\"L\" size=\"300 200\">" + label + "</node></node>";
}

// A button on a pale plate, centred at `pos`.
std::string CrowdButton(const std::string& name, const std::string& pos, const std::string& size) {
  // Position and size are given as "x y" in reference units. The position is the centre, so the
  // gap between two buttons in a row is the distance of their positions less half of each width.
  return "<node name=\"" + name + "\" pos=\"" + pos + "\" size=\"" + size +
         "\"><image sprite=\"panel\" color=\"#E8ECF2FF\"/><button/></node>";
}

// The part of a finding the table compares: which node and what kind. The measured detail is left
// out, so a change of wording or of a figure there does not touch the cases. Comparing vectors of
// these also compares the order and any repeats.
struct Found {
  std::string name;
  std::string kind;
  friend bool operator==(const Found&, const Found&) = default;
};

// GoogleTest prints mismatched lists through this, for instance "L:overflow", instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Found& f) { return out << f.name << ":" << f.kind; }

// One scene and the findings it must give, in the order they are reported; an empty list means the
// scene must pass. The title also becomes the test's name, so two titles must differ in more than
// blanks, signs and the capitals that follow them.
struct Case {
  const char* title;
  std::string nodes;
  std::vector<Found> expected;
};

// Makes the test listing show the title instead of the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.title; }

class LayoutCheckTest : public ::testing::TestWithParam<Case> {
 protected:
  // Half the reference size each way, so a unit of the scene is half a pixel: the 37 units between
  // two buttons are 18.5 pixels on the surface.
  Compositor compositor{960, 540};
};

// Runs the layout check and reduces its problems to name and kind. On the way it holds every
// problem to two rules, whichever test asked: the detail says something, and the path ends in the
// node's name. With details given, the full findings are appended there for a failure message.
std::vector<Found> Check(Compositor& compositor, UiNode& root, const LayoutCheckOptions& options = {},
                         std::string* details = nullptr) {
  std::vector<Found> found;
  for (const LayoutProblem& p : CheckLayout(compositor, root, options)) {
    if (details) *details += p.path + ": " + p.detail + "\n";
    found.push_back({p.name, std::string(LayoutProblemKindName(p.kind))});
    EXPECT_FALSE(p.detail.empty());
    // The path must be at least as long as the name: the unsigned difference would otherwise wrap
    // round and substr would throw.
    EXPECT_EQ(p.path.substr(p.path.size() - p.name.size()), p.name);
  }
  return found;
}

// The lists must be equal, so a finding too many fails as surely as a missing one. That makes the
// cases without findings guard against false alarms.
TEST_P(LayoutCheckTest, FindsWhatIsWrongAndNothingElse) {
  auto root = LayoutScene(GetParam().nodes);
  // Stops this case before the null root would be used; the others still run.
  ASSERT_NE(root, nullptr);
  std::string details;
  EXPECT_EQ(Check(compositor, *root, {}, &details), GetParam().expected) << GetParam().title << "\n" << details;
}

// A single word that offers no place for a line break and, at 48 units, is wider than a box of
// 200.
const std::string kBeryllium = "Beryllium";

// Many cases come in pairs on either side of a limit. Close reaches 48 units from its centre and
// Gear 65, so centres 150 apart leave 150 - 48 - 65 = 37, which crowds, and 170 leave 57, which
// does not. CellA and CellB are 100 apart and 90 wide, a gap of 10: fine in like slots, crowding
// when they sit at different depths of the tree. An overlap is reported for the node underneath,
// crowding for the later button. A node may appear twice with one kind, as on the translucent blue
// pill.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCheckTest,
    ::testing::Values(
        Case{"dark text in a roomy box on white", Panel(Label("Oxygen (O)")), {}},
        Case{"two words on two lines break between them",
             Panel(Label("Atomic Number"), "size=\"330 200\""), {}},
        Case{"a rotated box measured along its own sides", Panel(Label("Oxygen"), "size=\"400 120\" rotation=\"-8\""), {}},
        Case{"text wider than its box, not wrapped",
             Panel(Label("Rutherfordium   Darmstadtium (Ds)", "wrap=\"false\""), "size=\"400 80\""),
             {{"L", "overflow"}}},
        Case{"auto-size at its minimum still too tall",
             Panel(Label("Not any previous scores at all", "autoSize=\"true\" min=\"40\" max=\"48\""), "size=\"500 60\""),
             {{"L", "overflow"}}},
        Case{"a word broken where it does not break", Panel(Label(kBeryllium), "size=\"200 200\""),
             {{"L", "word-cut"}}},
        Case{"ink past the screen's right edge, box on the screen",
             "<node name=\"Edge\" pos=\"860 0\" size=\"200 100\">" +
                 Label("Darmstadtium", "wrap=\"false\" align=\"left\"") + "</node>",
             {{"Edge", "overflow"}, {"Edge", "offscreen"}}},
        Case{"a name over the thick border of its card", Card("Stickstoff"), {{"Name", "overflow"}}},
        Case{"a symbol well inside its card", Card("Be"), {}},
        Case{"white text on light green", OnGreen(Label("Au", "color=\"#FFFFFFFF\"")), {{"L", "contrast"}}},
        Case{"white outlined text on light green stands out by its outline",
             OnGreen(Label("&lt;material=&quot;outline&quot;&gt;Au", "color=\"#FFFFFFFF\"")), {}},
        Case{"white text on white", Panel(Label("Oxygen", "color=\"#FFFFFFFF\"")), {{"L", "contrast"}}},
        Case{"grey text at 2.3:1 on white", Panel(Label("Oxygen", "color=\"#AAAAAAFF\"")), {{"L", "contrast"}}},
        Case{"dark text half faded by its colour", Panel(Label("Oxygen", "color=\"#2B344080\"")), {{"L", "contrast"}}},
        Case{"an inactive label at a quarter opacity is faint on purpose",
             Panel(Label("Oxygen", "color=\"#00000040\"")), {}},
        Case{"dark text faded by its own markup below the floor",
             Panel(Label("Oxygen&lt;alpha=#66&gt; Gold")), {{"L", "contrast"}}},
        Case{"dark text faded by a colour's alpha in its markup",
             Panel(Label("&lt;color=#2B344066&gt;Oxygen Gold")), {{"L", "contrast"}}},
        Case{"dark text faded a little by its markup stays readable",
             Panel(Label("Oxygen&lt;alpha=#E0&gt; Gold")), {}},
        Case{"a box laid half over a text's ink",
             Panel(Label("Oxygen Gold")) + "<node name=\"Box\" pos=\"150 0\" size=\"200 150\"><image sprite=\"pill\" color=\"#2A6FCCFF\"/></node>",
             {{"L", "overlap"}}},
        Case{"a button laid over part of another button",
             "<node name=\"First\" size=\"300 120\"><image sprite=\"pill\" color=\"#E9EEF5FF\"/><button/></node>"
             "<node name=\"Second\" pos=\"200 40\" size=\"300 120\"><image sprite=\"pill\" color=\"#2A6FCCFF\"/><button/></node>",
             {{"First", "overlap"}}},
        Case{"a button's own icon and text lie over it",
             "<node name=\"Button\" size=\"500 160\"><image sprite=\"pill\" color=\"#E9EEF5FF\"/><button/>"
             "<node name=\"Icon\" pos=\"-170 0\" size=\"100 100\"><image sprite=\"gear\" color=\"#2B3440FF\"/></node>"
             "<node name=\"L\" pos=\"60 0\" size=\"320 120\">" + Label("Gold") + "</node></node>",
             {}},
        Case{"a panel shown over a whole button hides it",
             "<node name=\"Button\" size=\"300 120\"><image sprite=\"pill\" color=\"#2A6FCCFF\"/><button/></node>"
             "<node name=\"Over\" size=\"800 400\"><image sprite=\"panel\" color=\"#FFFFFFFF\"/>"
             "<node name=\"L\" size=\"600 200\">" + Label("Oxygen") + "</node></node>",
             {}},
        Case{"a close cross 37 units beside a settings button crowds it",
             CrowdButton("Close", "0 0", "96 96") + CrowdButton("Gear", "150 0", "130 130"), {{"Gear", "crowding"}}},
        Case{"a close cross 57 units beside a settings button stands clear",
             CrowdButton("Close", "0 0", "96 96") + CrowdButton("Gear", "170 0", "130 130"), {}},
        Case{"a cross diagonally off a corner button by 30 and 30 units crowds it",
             CrowdButton("Close", "0 0", "96 96") + CrowdButton("Gear", "143 143", "130 130"), {{"Gear", "crowding"}}},
        Case{"buttons of one column stand close",
             CrowdButton("First", "0 60", "640 124") + CrowdButton("Second", "0 -60", "640 100"), {}},
        Case{"like cells in like slots stand close",
             "<node name=\"SlotA\" pos=\"0 0\" size=\"100 100\">" + CrowdButton("CellA", "0 0", "90 90") + "</node>"
             "<node name=\"SlotB\" pos=\"100 0\" size=\"100 100\">" + CrowdButton("CellB", "0 0", "90 90") + "</node>",
             {}},
        Case{"buttons of one size far apart in the tree are no group",
             "<node name=\"Bar\" pos=\"0 0\" size=\"400 200\"><node name=\"Tools\" size=\"400 200\">"
             "<node name=\"Holder\" size=\"200 200\">" + CrowdButton("CellA", "0 0", "90 90") + "</node></node></node>" +
                 CrowdButton("CellB", "100 0", "90 90"),
             {{"CellB", "crowding"}}},
        Case{"a selection frame laid around a cell marks it",
             "<node name=\"Cell\" size=\"200 200\"><image sprite=\"cell_medium\" color=\"#FFFFFFFF\"/><button/></node>"
             "<node name=\"Frame\" size=\"212 212\"><image sprite=\"cell_frame\" color=\"#2A6FCCFF\"/></node>",
             {}},
        Case{"text on a translucent pill",
             "<node name=\"Pill\" size=\"600 160\"><image sprite=\"pill\" color=\"#FFFFFFD9\"/>"
             "<node name=\"L\" size=\"500 120\">" + Label("Oxygen") + "</node></node>",
             {{"Pill", "see-through"}}},
        Case{"white text on a translucent blue pill, pale behind it",
             "<node name=\"Pill\" size=\"600 160\"><image sprite=\"pill\" color=\"#2A6FCC80\"/>"
             "<node name=\"L\" size=\"500 120\">" + Label("Oxygen", "color=\"#FFFFFFFF\"") + "</node></node>",
             {{"L", "contrast"}, {"Pill", "see-through"}, {"L", "contrast"}}},
        Case{"text on a translucent pill over an opaque panel",
             "<node name=\"Under\" size=\"800 400\"><image sprite=\"panel\" color=\"#FFFFFFFF\"/></node><node name=\"Pill\" size=\"600 160\"><image sprite=\"pill\" color=\"#FFFFFFD9\"/>"
             "<node name=\"L\" size=\"500 120\">" + Label("Oxygen") + "</node></node>",
             {}},
        Case{"dark text over a dark square painted before it",
             "<node name=\"Dark\" size=\"800 300\"><image sprite=\"square\" color=\"#2B2B2BFF\"/></node>"
             "<node name=\"Over\" size=\"600 200\">" + Label("Oxygen") + "</node>",
             {{"Over", "contrast"}}},
        Case{"a white tick on a white field",
             Panel("", "size=\"10 10\"") + "<node name=\"Tick\" size=\"100 100\"><image sprite=\"tick\" color=\"#FFFFFFFF\"/></node>",
             {{"Tick", "contrast"}}},
        Case{"a dark tick on a white field",
             Panel("", "size=\"10 10\"") + "<node name=\"Tick\" size=\"100 100\"><image sprite=\"tick\" color=\"#2B3440FF\"/></node>",
             {}},
        Case{"a white box is no mark", Panel("", "size=\"10 10\"") +
                                           "<node name=\"Box\" size=\"100 100\"><image sprite=\"cell_thin\" color=\"#FFFFFFFF\"/></node>",
             {}},
        Case{"an inline icon drawn on its own colour",
             "<node name=\"Green\" size=\"800 300\"><image sprite=\"square\" color=\"#4CAF50FF\"/></node>"
             "<node name=\"Icon\" size=\"600 200\">" + Label("&lt;sprite=0&gt;", "fontSize=\"120\"") + "</node>",
             {{"Icon", "contrast"}}}),
    [](const ::testing::TestParamInfo<Case>& param) {
      // The title in one word: "a name over its card" -> "ANameOverItsCard".
      std::string name;
      // Starts true so that the first letter is raised as well.
      bool upper = true;
      for (const char c : std::string(param.param.title)) {
        // The cast matters: isalnum and toupper are undefined for a negative char other than EOF,
        // which a byte outside ASCII can be.
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
          upper = true;
        } else {
          // Signs vanish and digits stay, so "grey text at 2.3:1 on white" becomes
          // "GreyTextAt231OnWhite".
          name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
          upper = false;
        }
      }
      // GoogleTest accepts letters, digits and underscores in these names and refuses duplicates
      // within a suite.
      return name;
    });

// A vertical list 400 high in a view at the centre, its one row 100 high starting `rowTop` units below
// the view's top.
std::string List(const std::string& rowLabel, int rowTop) {
  // Content and row hang from their parents' top edge, where up is positive, so rowTop is negated
  // to go down. The content is 1000 high against a view of 400, which makes it a list that really
  // scrolls. With rowTop 250 the row covers 250 to 350 below the view's top.
  return "<node name=\"View\" size=\"600 400\"><image sprite=\"square\" color=\"#FFFFFFFF\"/>"
         "<scroll content=\"Content\" viewport=\"Viewport\" horizontal=\"false\"/>"
         "<node name=\"Viewport\" stretch=\"true\">"
         "<node name=\"Content\" anchorMin=\"0 1\" anchorMax=\"1 1\" pivot=\"0.5 1\" size=\"0 1000\">"
         "<node name=\"Row\" anchorMin=\"0 1\" anchorMax=\"1 1\" pivot=\"0.5 1\" pos=\"0 " +
         std::to_string(-rowTop) + "\" size=\"0 100\">" + rowLabel + "</node></node></node></node>";
}

// Two limits are told apart: the row's own box, which the text must fit, and the view's edge,
// which may cut a row but not the ink that has left its row.
TEST(LayoutCheck, InkCutByAScrollViewIsAClipWhileARowScrolledPartWayOutIsNot) {
  Compositor compositor{960, 540};
  // The row lies inside the view; its three lines spill past its own rectangle and the view's bottom.
  auto spilling = LayoutScene(List(Label("One&#10;Two&#10;Three", "fontSize=\"60\""), 250));
  // Three lines at 60 units cannot fit a row of 100, hence the overflow; the clip is a second
  // finding because the ink also passes the view's bottom at 400.
  EXPECT_EQ(Check(compositor, *spilling), (std::vector<Found>{{"Row", "overflow"}, {"Row", "clip"}}));
  // A row of fitting text scrolled half out of the view is what a list does.
  auto scrolled = LayoutScene(List(Label("Oxygen"), 350));
  // This row covers 350 to 450, so the view's edge at 400 runs through its middle, yet the label
  // fits its row and nothing is reported.
  EXPECT_EQ(Check(compositor, *scrolled), std::vector<Found>{});
}

// The screen ends 960 units right of the centre, exactly where the square has its middle: it
// covers 860 to 1060. The same scene is checked twice, so the option is the only difference
// between the two results.
TEST(LayoutCheck, SlidingDecorationMayCrossTheScreensEdge) {
  Compositor compositor{960, 540};
  // A square half past the right edge: its fitting label is cut by the screen.
  auto root = LayoutScene("<node name=\"Square\" pos=\"960 0\" size=\"200 200\"><node name=\"Symbol\" size=\"180 100\">" +
                    Label("Fe") + "</node></node>");
  // The finding names the label, not the square around it.
  EXPECT_EQ(Check(compositor, *root), (std::vector<Found>{{"Symbol", "offscreen"}}));
  LayoutCheckOptions options;
  // Naming the square is enough to excuse the label inside it. The option refers to a node of this
  // tree, so the root has to stay alive through the check.
  options.sliding.push_back(root->Find("Square"));
  EXPECT_EQ(Check(compositor, *root, options), std::vector<Found>{});
}

// Two faults of different kinds in one scene, so that each detail can be read and the order of the
// problems is fixed too.
TEST(LayoutCheck, DetailsSayWhatWasMeasured) {
  Compositor compositor{960, 540};
  // The grey field covers 200 to 400 above the centre and the panel ends at 200, so the two only
  // touch and no overlap joins the findings.
  auto root = LayoutScene(Panel(Label(kBeryllium), "size=\"200 200\"") +
                    "<node name=\"Grey\" pos=\"0 300\" size=\"600 200\"><image sprite=\"square\" color=\"#FFFFFFFF\"/>" + Label("Oxygen", "color=\"#AAAAAAFF\"") + "</node>");
  const std::vector<LayoutProblem> problems = CheckLayout(compositor, *root);
  // An ASSERT, because the lines below index into the list.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].path, "Root/Panel/L");
  // Where exactly the word is cut depends on the font's widths, so just its beginning and the bar
  // in the detail are looked for.
  EXPECT_NE(problems[0].detail.find("Beryl"), std::string::npos) << problems[0].detail;
  EXPECT_NE(problems[0].detail.find('|'), std::string::npos) << problems[0].detail;
  // #AAAAAA has a relative luminance of about 0.402, and (1 + 0.05) / (0.402 + 0.05) gives 2.32.
  // The text is compared whole, which fixes the rounding to two places, the limit and the way the
  // colours are written.
  EXPECT_EQ(problems[1].detail, "text 2.32:1 below 4.5:1 (#AAAAAA on #FFFFFF)");
}

// The table above already expects an overflow for this card. Here the wording counts: the name
// fits its own 210 wide box, so a message about that box would send the reader to the wrong place.
TEST(LayoutCheck, ANameInsideItsBoxButOverItsCardsBorderIsNamedAsSuch) {
  Compositor compositor{960, 540};
  auto root = LayoutScene(Card("Stickstoff"));
  const std::vector<LayoutProblem> problems = CheckLayout(compositor, *root);
  // Exactly one problem: the border must not be reported a second time under another kind.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].detail.find("over the border of the backdrop Card"), std::string::npos) << problems[0].detail;
}

TEST(LayoutCheck, ContrastRatiosOfKnownPairs) {
  // The two ends of the scale. Each luminance gets 0.05 added before the division, so black and
  // white give 1.05 / 0.05 = 21 and equal colours give 1.
  EXPECT_NEAR(LuminanceContrast({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0, 1e-9);
  EXPECT_NEAR(LuminanceContrast({1, 1, 1, 1}, {1, 1, 1, 1}), 1.0, 1e-9);
  // #777777 on white is the well-known 4.48:1.
  EXPECT_NEAR(LuminanceContrast({0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}, {1, 1, 1, 1}), 4.48, 0.01);
  // The order of the arguments must not matter: the lighter colour is always the one divided, so
  // callers need not know which of text and ground is lighter.
  EXPECT_DOUBLE_EQ(LuminanceContrast({0.2f, 0.4f, 0.6f, 1}, {1, 1, 0, 1}), LuminanceContrast({1, 1, 0, 1}, {0.2f, 0.4f, 0.6f, 1}));
}

}  // namespace
}  // namespace valence::platform
