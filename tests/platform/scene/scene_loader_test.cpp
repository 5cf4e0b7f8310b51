// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/scene_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace valence::platform {
namespace {

// Checks the loader that turns scene XML into a tree of nodes and their components. Good scenes go
// through Load, which also requires an empty error; the tests then compare the fields with the
// attributes, the defaults and the stretch rules. Bad scenes call LoadScene directly and look for
// the line, the element and the reason in the message. The last test does the same through files,
// where the path is put in front.
std::unique_ptr<UiNode> Load(const std::string& xml) {
  // Starts non-empty so that a loader which leaves the string untouched on success fails the check
  // below.
  std::string error = "not cleared";
  auto tree = LoadScene(xml, &error);
  // Fatal assertions cannot be used in a function that returns a value, so a failed load still
  // returns null here; callers assert on the tree before they dereference it.
  EXPECT_TRUE(tree) << error;
  EXPECT_EQ(error, "");
  return tree;
}

// Every attribute of every element set away from its default.
constexpr const char* kEverything = R"(<node name="Root" active="false" anchorMin="0.1 0.2" anchorMax="0.3 0.4"
      pivot="0 1" pos="-5 6.5" size="300 200" z="2" scale="2 3 4" rotation="10 20 30">
  <canvas enabled="false"/>
  <scaler reference="1280 720" match="1"/>
  <image sprite="panel" color="#FF800040" enabled="false" raycast="false" preserveAspect="true"/>
  <button interactable="false" hitMargin="7 9"/>
  <grid cell="50 60" spacing="3 4" columns="18" padding="1 2 3 4"/>
  <node name="Label" rotation="15" scale="0.5 0.25">
    <label kind="basic" text="&lt;size=85%&gt;Fe&#10;26" color="0.25 0.5 0.75 1" fontSize="40" autoSize="true"
           min="10" max="90" align="bottomRight" material="Bold" margin="1 2 3 4" wrap="false" enabled="false"
           raycast="true"/>
  </node>
  <node name="Field">
    <input kind="basic" text="abc" textComponent="Shown" placeholder="Hint" interactable="false" enabled="false"
           keyboard="numberPad"/>
    <node name="Hint"/>
    <node name="Inner"><node name="Shown"/></node>
  </node>
  <node name="Scroller">
    <scroll content="Content" viewport="Scroller" horizontal="false" vertical="false" elastic="false"
            elasticity="0.5" inertia="false" deceleration="0.25"/>
    <node name="Content"/>
  </node>
  <node name="Shown"/>
</node>)";

// Since kEverything moves the values away from their defaults, an attribute that is parsed but not
// stored shows up as a default here. A new attribute needs an entry in that scene and a check
// here.
TEST(SceneLoader, EveryAttributeLandsInItsField) {
  const auto root = Load(kEverything);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), "Root");
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_EQ(root->anchorMin, (Vector2{0.1f, 0.2f}));
  EXPECT_EQ(root->anchorMax, (Vector2{0.3f, 0.4f}));
  EXPECT_EQ(root->pivot, (Vector2{0, 1}));
  EXPECT_EQ(root->anchoredPosition, (Vector2{-5, 6.5f}));
  EXPECT_EQ(root->sizeDelta, (Vector2{300, 200}));
  EXPECT_EQ(root->positionZ, 2.0f);
  EXPECT_EQ(root->localScale, (Vector3{2, 3, 4}));
  EXPECT_EQ(root->localEulerAngles, (Vector3{10, 20, 30}));

  ASSERT_TRUE(root->canvas());
  EXPECT_FALSE(root->canvas()->enabled);
  ASSERT_TRUE(root->canvasScaler());
  EXPECT_EQ(root->canvasScaler()->referenceResolution, (Vector2{1280, 720}));
  EXPECT_EQ(root->canvasScaler()->matchWidthOrHeight, 1.0f);
  ASSERT_TRUE(root->image());
  EXPECT_EQ(root->image()->sprite, "panel");
  // Hex colours are read as red, green, blue, alpha, each divided by 255: FF, 80, 00, 40 become 1,
  // 128/255, 0 and 64/255.
  EXPECT_EQ(root->image()->color, (Color{1, 128 / 255.0f, 0, 64 / 255.0f}));
  EXPECT_FALSE(root->image()->enabled);
  EXPECT_FALSE(root->image()->raycastTarget);
  EXPECT_TRUE(root->image()->preserveAspect);
  ASSERT_TRUE(root->button());
  EXPECT_FALSE(root->button()->interactable);
  EXPECT_EQ(root->button()->hitMargin, (Vector2{7, 9}));
  ASSERT_TRUE(root->gridLayout());
  EXPECT_EQ(root->gridLayout()->cellSize, (Vector2{50, 60}));
  EXPECT_EQ(root->gridLayout()->spacing, (Vector2{3, 4}));
  EXPECT_EQ(root->gridLayout()->columns, 18);
  EXPECT_EQ(root->gridLayout()->padding, (Margins{1, 2, 3, 4}));
  // A component exists only if its element stands directly in the node: the labels, input and
  // scroll of the child nodes must not appear on the root.
  EXPECT_FALSE(root->label());
  EXPECT_FALSE(root->inputField());
  EXPECT_FALSE(root->scrollView());

  UiNode* labelNode = root->Find("Label");
  ASSERT_TRUE(labelNode);
  // A single rotation number turns about z, while the root's three numbers fill x, y and z. In the
  // same way a scale of two numbers leaves z at 1.
  EXPECT_EQ(labelNode->localEulerAngles, (Vector3{0, 0, 15}));
  EXPECT_EQ(labelNode->localScale, (Vector3{0.5f, 0.25f, 1}));
  // kind="basic" chooses the basic label; label() reaches the shared fields whichever kind was
  // made.
  ASSERT_TRUE(labelNode->basicLabel());
  const TextLabel& l = *labelNode->label();
  // XML escapes are decoded before the text is stored. The line break is written as &#10; because
  // a parser that follows the XML standard turns a raw newline in an attribute into a space.
  EXPECT_EQ(l.text, "<size=85%>Fe\n26");
  EXPECT_EQ(l.color, (Color{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(l.fontSize, 40.0f);
  EXPECT_TRUE(l.autoSize);
  EXPECT_EQ(l.fontSizeMin, 10.0f);
  EXPECT_EQ(l.fontSizeMax, 90.0f);
  EXPECT_EQ(l.alignment, TextAlignment::BottomRight);
  EXPECT_EQ(l.material, "Bold");
  EXPECT_EQ(l.margin, (Margins{1, 2, 3, 4}));
  EXPECT_FALSE(l.wrap);
  EXPECT_FALSE(l.enabled);
  EXPECT_TRUE(l.raycastTarget);

  UiNode* field = root->Find("Field");
  ASSERT_TRUE(field && field->inputField());
  const InputField& f = *field->inputField();
  EXPECT_EQ(f.kind, LabelKind::Basic);
  EXPECT_EQ(f.text, "abc");
  EXPECT_FALSE(f.interactable);
  EXPECT_FALSE(f.enabled);
  EXPECT_EQ(f.keyboardType, KeyboardType::NumberPad);
  // References resolve inside the field's own subtree, also past nodes of the same name elsewhere.
  EXPECT_EQ(f.textComponent, field->Find("Inner")->Child(0));
  EXPECT_EQ(f.placeholder, field->Find("Hint"));

  UiNode* scroller = root->Find("Scroller");
  ASSERT_TRUE(scroller && scroller->scrollView());
  const ScrollView& s = *scroller->scrollView();
  EXPECT_EQ(s.content, scroller->Find("Content"));
  // The viewport names the node that holds the scroll element itself, so the search for a
  // reference has to include its starting node and not just the nodes below it.
  EXPECT_EQ(s.viewport, scroller);
  EXPECT_FALSE(s.horizontal);
  EXPECT_FALSE(s.vertical);
  EXPECT_FALSE(s.elastic);
  EXPECT_EQ(s.elasticity, 0.5f);
  EXPECT_FALSE(s.inertia);
  EXPECT_EQ(s.decelerationRate, 0.25f);

  // Children in document order.
  ASSERT_EQ(root->ChildCount(), 4);
  EXPECT_EQ(root->Child(0)->Name(), "Label");
  EXPECT_EQ(root->Child(3)->Name(), "Shown");
}

// One node carries each component with no attributes, and the results are compared with freshly
// built objects, so most defaults can change in their types without an edit here. The literal
// checks, such as 1 column and a 1920 x 1080 reference, do pin the value.
TEST(SceneLoader, LeftOutValuesKeepTheirDefaults) {
  const auto root = Load(R"(<node name="a"><image/><label/><input/><scroll/><grid/><scaler/><canvas/><button/></node>)");
  ASSERT_TRUE(root);
  const UiNode plain("plain");
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_EQ(root->anchorMin, plain.anchorMin);
  EXPECT_EQ(root->anchorMax, plain.anchorMax);
  EXPECT_EQ(root->pivot, plain.pivot);
  EXPECT_EQ(root->sizeDelta, plain.sizeDelta);
  EXPECT_EQ(root->localScale, plain.localScale);
  EXPECT_EQ(root->localEulerAngles, plain.localEulerAngles);
  const Image image;
  EXPECT_EQ(root->image()->color, image.color);
  EXPECT_TRUE(root->image()->raycastTarget);
  const TextLabel label;
  // A label or input without a kind is rich.
  EXPECT_TRUE(root->richLabel());
  EXPECT_EQ(root->label()->color, label.color);
  EXPECT_EQ(root->label()->fontSize, label.fontSize);
  EXPECT_EQ(root->label()->alignment, label.alignment);
  EXPECT_EQ(root->inputField()->kind, LabelKind::Rich);
  // A reference that is left out stays null and is no error, unlike one that names a node which
  // cannot be found.
  EXPECT_EQ(root->inputField()->textComponent, nullptr);
  EXPECT_EQ(root->scrollView()->content, nullptr);
  EXPECT_TRUE(root->scrollView()->vertical);
  EXPECT_EQ(root->gridLayout()->columns, 1);
  EXPECT_EQ(root->canvasScaler()->referenceResolution, (Vector2{1920, 1080}));
}

// Stretch sets the anchors to the parent's corners, and the offsets then replace whatever pos and
// size asked for; the 9s in the panel must leave no trace.
TEST(SceneLoader, StretchThenOffsetsGiveMargins) {
  const auto root = Load(R"(<node name="screen" size="200 100">
    <node name="panel" pos="9 9" size="9 9" stretch="true" offsetMin="10 20" offsetMax="-30 -40"/>
    <node name="full" stretch="true"/>
  </node>)");
  ASSERT_TRUE(root);
  const UiNode& panel = *root->Find("panel");
  EXPECT_EQ(panel.anchorMin, (Vector2{0, 0}));
  EXPECT_EQ(panel.anchorMax, (Vector2{1, 1}));
  EXPECT_EQ(panel.OffsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(panel.OffsetMax(), (Vector2{-30, -40}));
  // The parent is 200 x 100, so the width is 200 - 10 - 30 = 160 and the height 100 - 20 - 40 =
  // 40.
  EXPECT_EQ(panel.Size(), (Vector2{160, 40}));
  // Stretch without offsets means offsets of zero, so the node covers its parent exactly.
  EXPECT_EQ(root->Find("full")->Size(), (Vector2{200, 100}));
  EXPECT_EQ(root->Find("full")->anchoredPosition, (Vector2{0, 0}));
}

// One scene that must be refused. The expected parts are searched for separately, so the wording
// between them may change freely.
struct ErrorCase {
  const char* what;
  std::string xml;
  std::vector<std::string> expected;  // parts the message must contain
};

// Builds a chain of nodes, each inside the one before, with `depth` counting the outermost node
// too; a depth of 2 gives one node holding another.
std::string Nested(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<node name=\"n\">";
  for (int i = 0; i < depth; ++i) xml += "</node>";
  return xml;
}

// Each case breaks one rule, and the message has to name the place as well as the reason. Where a
// reference fails, the line is that of the component that made it, not of the node it names.
TEST(SceneLoader, BadInputFailsWithTheLineAndElement) {
  const std::string head = "<node name=\"root\">\n";
  const ErrorCase cases[] = {
      {"unclosed", "<node name=\"a\">", {"line 1", "malformed XML"}},
      {"broken later", head + "<node name=\"b\">\n<image/ </node></node>", {"line 3", "malformed XML"}},
      {"empty", "", {"no root"}},
      {"wrong root", "<scene/>", {"line 1: <scene>:", "root element must be <node>"}},
      {"two roots", "<node name=\"a\"/>\n<node name=\"b\"/>", {"line 2: <node>:", "one root"}},
      {"no name", head + "<node/></node>", {"line 2: <node>:", "needs a name"}},
      {"empty name", "<node name=\"\"/>", {"line 1: <node>:", "needs a name"}},
      {"unknown node attribute", head + "<node name=\"b\" colour=\"red\"/></node>",
       {"line 2: <node>:", "unknown attribute colour"}},
      {"unknown component attribute", head + "\n<image colour=\"#FFFFFF\"/></node>",
       {"line 3: <image>:", "unknown attribute colour"}},
      {"repeated attribute", "<node name=\"a\" name=\"b\"/>", {"line 1", "name"}},
      {"unknown element", head + "<sprite/></node>", {"line 2: <sprite>:", "unknown element"}},
      {"component twice", head + "<image/>\n<image/></node>", {"line 3: <image>:", "at most one"}},
      {"content in a component", head + "<label><node name=\"x\"/></label></node>", {"line 2: <label>:", "content"}},
      {"text between elements", head + "hello</node>", {"line 1: <node>:", "unexpected text \"hello"}},
      {"number with junk", head + "<node name=\"b\" pos=\"1 x\"/></node>", {"line 2: <node>:", "attribute pos: \"1 x\""}},
      {"too few numbers", "<node name=\"a\" size=\"1\"/>", {"attribute size", "not 2 numbers"}},
      {"too many numbers", "<node name=\"a\" anchorMin=\"1 2 3\"/>", {"attribute anchorMin", "not 2 numbers"}},
      {"empty number", "<node name=\"a\" z=\"\"/>", {"attribute z", "not a number"}},
      {"not finite", "<node name=\"a\" z=\"inf\"/>", {"attribute z: \"inf\""}},
      {"nan", "<node name=\"a\"><label fontSize=\"nan\"/></node>", {"<label>", "attribute fontSize"}},
      {"unit suffix", "<node name=\"a\"><label fontSize=\"12px\"/></node>", {"<label>", "attribute fontSize"}},
      {"scale of one", "<node name=\"a\" scale=\"2\"/>", {"attribute scale", "2 to 3 numbers"}},
      {"rotation of two", "<node name=\"a\" rotation=\"1 2\"/>", {"attribute rotation", "1 or 3"}},
      {"bad bool", "<node name=\"a\" active=\"yes\"/>", {"attribute active: \"yes\"", "true or false"}},
      {"short colour", "<node name=\"a\"><image color=\"#12\"/></node>", {"<image>", "not a colour"}},
      {"hex junk", "<node name=\"a\"><image color=\"#GG0000\"/></node>", {"not a colour"}},
      {"signed hex", "<node name=\"a\"><image color=\"#-10000\"/></node>", {"not a colour"}},
      {"channel out of range", "<node name=\"a\"><image color=\"1 2 1 1\"/></node>", {"not a colour"}},
      {"bad alignment", "<node name=\"a\"><label align=\"middle\"/></node>", {"attribute align", "topLeft"}},
      {"bad keyboard", "<node name=\"a\"><input keyboard=\"qwerty\"/></node>", {"<input>", "attribute keyboard"}},
      {"bad label kind", "<node name=\"a\"><label kind=\"fancy\"/></node>", {"attribute kind", "rich, basic"}},
      {"no columns", "<node name=\"a\"><grid columns=\"0\"/></node>", {"<grid>", "attribute columns", "below 1"}},
      {"fractional columns", "<node name=\"a\"><grid columns=\"2.5\"/></node>", {"whole number"}},
      {"dangling reference", head + "<node name=\"f\">\n<input textComponent=\"Nope\"/></node></node>",
       {"line 3: <input>:", "textComponent", "no node named \"Nope\" inside \"f\""}},
      {"reference outside the subtree",
       head + "<node name=\"s\"><scroll content=\"Other\"/></node>\n<node name=\"Other\"/></node>",
       {"line 2: <scroll>:", "content", "\"Other\""}},
      {"ambiguous reference", "<node name=\"s\"><scroll viewport=\"V\"/><node name=\"V\"/><node name=\"V\"/></node>",
       {"<scroll>", "2 nodes named \"V\""}},
      {"too deep", Nested(300), {"deeper than"}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, so that a message left by the one before cannot satisfy the checks.
    std::string error;
    EXPECT_FALSE(LoadScene(c.xml, &error));
    for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
    // The error pointer may be null; the scene must still be refused without writing through it.
    EXPECT_FALSE(LoadScene(c.xml, nullptr));  // no message wanted
  }
}

// Together with the refused depth of 300 above, this places the nesting limit somewhere from 200
// up to 299. Lowering it below 200 breaks this test.
TEST(SceneLoader, DeepButReasonableNestingLoads) {
  const auto root = Load(Nested(200));
  ASSERT_TRUE(root);
  // The count of 200 includes the root, so FindAll also matches the node it starts from.
  EXPECT_EQ(root->FindAll("n").size(), 200u);
}

TEST(SceneLoader, FilesCarryTheirPathInErrors) {
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "/scene_good.xml", bad = dir + "/scene_bad.xml", none = dir + "/scene_none.xml";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // loader opens the file.
  std::ofstream(good) << "<node name=\"a\"><node name=\"b\"/></node>";
  std::ofstream(bad) << "<node name=\"a\">\n<imag/></node>";
  // Clears a file left by an earlier run, which would otherwise turn the missing-file case into
  // something else.
  std::remove(none.c_str());
  std::string error;
  auto tree = LoadSceneFile(good, &error);
  ASSERT_TRUE(tree) << error;
  EXPECT_TRUE(tree->Find("b"));
  EXPECT_FALSE(LoadSceneFile(bad, &error));
  // rfind with position 0 matches only at the start, so the path must open the message, followed
  // by the same line and element as for a scene given as text.
  EXPECT_EQ(error.rfind(bad + ": line 2: <imag>:", 0), 0u) << error;
  EXPECT_FALSE(LoadSceneFile(none, &error));
  // An exact match also shows that the new message replaces the earlier one instead of being added
  // to it.
  EXPECT_EQ(error, none + ": cannot be read");
  EXPECT_FALSE(LoadSceneFile(dir, &error));  // a directory
  // Only the path is checked, since a directory may fail on opening or on reading, depending on
  // the platform.
  EXPECT_EQ(error.rfind(dir + ": ", 0), 0u) << error;
}

}  // namespace
}  // namespace valence::platform
