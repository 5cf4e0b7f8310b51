// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Binds scene references by object name and collects every problem, so that start-up can stop with one
// message that lists them all instead of failing on the first.
//
//   SceneBinder binder(root);
//   UiNode* menu1 = binder.Require("menu1");
//   UiNode* title = binder.Require("Title", menu1);   // searched only under menu1
//   if (!binder.Problems().empty()) { ... stop with binder.Problems() ... }

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/ui_node.h"

namespace valence::platform {

class SceneBinder {
 public:
  explicit SceneBinder(UiNode& root) : root_(root) {}

  // The one node of this name in the tree (active or not); null, and a recorded problem, when there is
  // none or more than one.
  UiNode* Require(std::string_view name);
  // The same within the subtree of `within` (itself included). A null `within` (its own Require failed)
  // gives null without a further problem.
  UiNode* Require(std::string_view name, UiNode* within);

  bool Ok() const { return missing_.empty() && repeated_.empty(); }
  // One message listing every missing and every repeated name; empty when all bound.
  std::string Problems() const;

 private:
  UiNode& root_;
  std::vector<std::string> missing_;                         // in the order asked
  std::map<std::string, std::vector<std::string>> repeated_;  // name -> paths of its nodes
};

}  // namespace valence::platform
