// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/scene_binder.h"

#include <algorithm>

namespace valence::platform {

// Hands back a node only when FindAll gives exactly one match. Other results are filed in missing_
// or repeated_, which Ok and Problems read.
UiNode* SceneBinder::Require(std::string_view name) { return Require(name, &root_); }

UiNode* SceneBinder::Require(std::string_view name, UiNode* within) {
  if (within == nullptr) return nullptr;
  const std::vector<UiNode*> found = within->FindAll(name);
  if (found.size() == 1) return found.front();
  // The key carries the scope, so a failed search for "Title" under menu1 is filed as
  // "menu1/Title", apart from a search of the whole tree.
  const std::string key = within == &root_ ? std::string(name) : within->Name() + "/" + std::string(name);
  if (found.empty()) {
    if (std::find(missing_.begin(), missing_.end(), key) == missing_.end()) missing_.push_back(key);
  } else {
    std::vector<std::string>& paths = repeated_[key];
    // Asking again for the same key replaces its paths instead of listing them twice.
    paths.clear();
    for (const UiNode* n : found) paths.push_back(n->Path());
  }
  return nullptr;
}

std::string SceneBinder::Problems() const {
  if (Ok()) return {};
  std::string message = "the scene does not fit:";
  if (!missing_.empty()) {
    message += " missing ";
    for (std::size_t i = 0; i < missing_.size(); ++i) message += (i ? ", " : "") + missing_[i];
    message += ";";
  }
  if (!repeated_.empty()) {
    message += " more than once";
    bool first = true;
    for (const auto& [name, paths] : repeated_) {
      message += std::string(first ? " " : ", ") + name + " (";
      for (std::size_t i = 0; i < paths.size(); ++i) message += (i ? " | " : "") + paths[i];
      message += ")";
      first = false;
    }
    message += ";";
  }
  // Ok() was false, so at least one section was written, and each ends in ";". This drops the last
  // one.
  message.pop_back();
  return message;
}

}  // namespace valence::platform
