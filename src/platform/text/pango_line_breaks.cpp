// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/pango_line_breaks.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace valence::platform {
namespace {

struct AttrListUnref {
  void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

// Byte offset of every character of `text`, and the text's length last.
std::vector<std::size_t> CharacterOffsets(std::string_view text) {
  std::vector<std::size_t> offsets;
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    offsets.push_back(static_cast<std::size_t>(p - text.data()));
  }
  offsets.push_back(text.size());
  return offsets;
}

}  // namespace

void FollowLineBreaks(PangoLayout* layout, const std::vector<std::size_t>& opportunities) {
  const std::string_view text = pango_layout_get_text(layout);
  if (text.empty()) return;
  const std::vector<std::size_t> offsets = CharacterOffsets(text);
  const auto count = static_cast<int>(offsets.size());  // characters + 1, as Pango's attributes count
  // Pango's breaks before the layout is made (the same rules its layout applies), without making it.
  std::vector<PangoLogAttr> own(offsets.size());
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1,
                      pango_context_get_language(pango_layout_get_context(layout)), own.data(), count);
  std::unique_ptr<PangoAttrList, AttrListUnref> attrs;
  if (PangoAttrList* current = pango_layout_get_attributes(layout)) {
    attrs.reset(pango_attr_list_copy(current));
  } else {
    attrs.reset(pango_attr_list_new());
  }
  bool changed = false;
  auto allowed = [&](std::size_t offset) { return std::binary_search(opportunities.begin(), opportunities.end(), offset); };
  for (int i = 1; i + 1 < count; ++i) {
    if (!own[static_cast<std::size_t>(i)].is_line_break || allowed(offsets[static_cast<std::size_t>(i)])) continue;
    // Breaks inside the attribute's range go, the ones at its ends stay: from the character before to the
    // one after, over a run of such breaks at once.
    int last = i;
    while (last + 2 < count && own[static_cast<std::size_t>(last + 1)].is_line_break &&
           !allowed(offsets[static_cast<std::size_t>(last + 1)])) {
      ++last;
    }
    PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
    keep->start_index = static_cast<guint>(offsets[static_cast<std::size_t>(i - 1)]);
    keep->end_index = static_cast<guint>(offsets[static_cast<std::size_t>(last + 1)]);
    pango_attr_list_insert(attrs.get(), keep);
    changed = true;
    i = last;
  }
  if (changed) pango_layout_set_attributes(layout, attrs.get());
}

std::vector<std::size_t> LayoutLineBreaks(PangoLayout* layout) {
  const std::string_view text = pango_layout_get_text(layout);
  const std::vector<std::size_t> offsets = CharacterOffsets(text);
  int count = 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &count);
  std::vector<std::size_t> out;
  for (int i = 1; i + 1 < count && static_cast<std::size_t>(i) + 1 < offsets.size(); ++i) {
    if (attrs[i].is_line_break) out.push_back(offsets[static_cast<std::size_t>(i)]);
  }
  return out;
}

}  // namespace valence::platform
