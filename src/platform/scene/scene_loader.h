// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Screens are authored as XML and loaded into a UI tree.
//
// The document holds exactly one root <node>. A <node> element is one UiNode; its attributes set the
// node's own fields, its child elements add components and child nodes (in document order). Everything
// is optional except the name; what is left out keeps the default of the field.
//
//   <node name="Menu1"                  required, not empty; need not be unique
//         active="false"                own active flag
//         stretch="true"                shortcut: anchors 0 0 .. 1 1, pos 0 0, size 0 0 (applied first,
//                                       so the attributes below may still adjust it)
//         anchorMin="0 0" anchorMax="1 1" pivot="0.5 0.5"
//         pos="x y"                     anchoredPosition
//         size="w h"                    sizeDelta (the size itself when both anchors are equal)
//         offsetMin="l b" offsetMax="r t"   edge offsets from the anchors, applied after pos and size
//         z="0"                         positionZ
//         scale="1 1" | "1 1 1"         localScale (z is 1 when only two are given)
//         rotation="15" | "x y z">      localEulerAngles in degrees (a single number is the z angle)
//     <canvas enabled="true"/>
//     <scaler reference="1920 1080" match="0"/>                       match: 0 width .. 1 height
//     <image sprite="panel" color="#FFFFFFFF" enabled="true" raycast="true" preserveAspect="false"/>
//     <label kind="rich|basic" text="..." color="#323232FF" fontSize="36" autoSize="false" min="18" max="72"
//            align="center" material="" margin="l t r b" wrap="true" enabled="true" raycast="false"
//            sprites="answers"/>                   which icons <sprite=N> draws: answers or arrows
//     <button interactable="true"/>
//     <input kind="rich|basic" text="" textComponent="childName" placeholder="childName"
//            interactable="true" enabled="true" keyboard="default"/>
//     <scroll content="childName" viewport="childName" horizontal="true" vertical="true" elastic="true"
//             elasticity="0.1" inertia="true" deceleration="0.135"/>
//     <grid cell="100 100" spacing="0 0" columns="1" padding="l t r b"/>
//     <node name="..."> ... </node>
//   </node>
//
// Values: numbers are plain decimals ("12", "-0.5", "1e3"; no "inf" or "nan"); lists are separated by
// spaces; booleans are "true" or "false". Colours are "#RRGGBB", "#RRGGBBAA" or four numbers 0..1
// ("r g b a"). align is one of topLeft, top, topRight, left, center, right, bottomLeft, bottom,
// bottomRight; keyboard one of default, asciiCapable, numbersAndPunctuation, numberPad, decimalPad.
// columns is at least 1. Label text is an attribute, so markup is escaped: text="&lt;sprite=0&gt;", and a
// line break is "&#10;".
//
// References (textComponent, placeholder, content, viewport) name one node inside the subtree of the node
// that carries the component (the node itself included); the name must occur there exactly once. An empty
// value leaves the reference null.
//
// Each component element occurs at most once per node. Run-time state is not authored: click and change
// handlers, input focus, caret and composition, scroll velocity and dragging.
//
// Errors: malformed XML, an unknown element or attribute, a bad value, a repeated component, text between
// elements and a reference that finds no node (or more than one) all fail the whole load with one message
// that names the line and the element, e.g. `line 7: <image>: attribute color: "#12" is not a colour`.

#include <memory>
#include <string>

#include "platform/scene/ui_node.h"

namespace valence::platform {

// The tree described by the text, or null with the reason in *error (when error is not null).
std::unique_ptr<UiNode> LoadScene(const std::string& xmlText, std::string* error);
// The same for a file; the message starts with the path.
std::unique_ptr<UiNode> LoadSceneFile(const std::string& path, std::string* error);

}  // namespace valence::platform
