// SPDX-License-Identifier: GPL-3.0-or-later
// The Review page of the level menu: how many elements of the current format and type are due, which
// ones a review quiz asks (lit on a small table), and when the next one is due if none is.

#include <algorithm>
#include <cmath>
#include <string>

#include "localization/review_strings.h"
#include "quiz/game_controller.h"
#include "ui/label_access.h"
#include "ui/level_miniature.h"
#include "ui/scene_edits.h"

namespace valence {

namespace {

const MiniatureStyle& ReviewMiniatureStyle() {
  static const MiniatureStyle style{.cellSize = 16, .spacing = 2, .detachedRowsGap = 5, .litFill = 1};
  return style;
}

// Lights the cells of `lit` on a miniature built with nothing lit.
void LightMiniature(platform::UiNode* holder, const PeriodicTable& table, const std::vector<int>& lit) {
  if (!holder) return;
  const MiniatureStyle& style = ReviewMiniatureStyle();
  for (const Element& element : table.Elements) {
    platform::UiNode* cell = holder->Find("Mini_" + std::to_string(element.AtomicNumber));
    if (!cell || !cell->image()) continue;
    const bool on = element.Category && std::find(lit.begin(), lit.end(), element.AtomicNumber) != lit.end();
    cell->image()->sprite = on ? style.litSprite : style.idleSprite;
    cell->image()->color = on ? element.Category->BoxColors[static_cast<std::size_t>(style.litFill)] : style.idleColor;
  }
}

}  // namespace

bool GameController::IsReviewPage(int page) const { return reviewPageAttached && page == kReviewPage; }

bool GameController::AttachReviewPage() {
  if (reviewPageAttached) return true;
  // The scripted play shows the level menu as the Parts draw it.
  if (isAutoPlay || !services.clock || !m4_Page_Review || !m4_Scroller || !m4_PageSelectionIcons) return false;
  UiNode* content = m4_Scroller->scrollView() ? m4_Scroller->scrollView()->content : nullptr;
  const int icons = m4_PageSelectionIcons->ChildCount();
  if (!content || content->ChildCount() != kReviewPage || icons != kReviewPage) return false;
  if (!HasAnyAnswer()) return false;

  // One more dot, as far from the last as the last is from the one before, the row still centred.
  UiNode* last = m4_PageSelectionIcons->Child(icons - 1);
  const float pitch = last->anchoredPosition.x - m4_PageSelectionIcons->Child(icons - 2)->anchoredPosition.x;
  UiNode& dot = last->CloneUnder(*m4_PageSelectionIcons);
  dot.SetName("m4_PageIcon_" + std::to_string(kReviewPage));
  dot.anchoredPosition = last->anchoredPosition + platform::Vector2{pitch, 0};
  m4_PageSelectionIcons->anchoredPosition.x -= pitch / 2;
  // The pager lights the current dot again from scratch.
  if (m4_ScrollSnapRect.unselectedPage) {
    for (const auto& child : m4_PageSelectionIcons->Children()) {
      if (platform::Image* image = child->image()) {
        image->sprite = m4_ScrollSnapRect.unselectedPage->sprite;
        image->color = m4_ScrollSnapRect.unselectedPage->color;
        child->SetSize(m4_ScrollSnapRect.unselectedPage->nativeSize);
      }
    }
  }

  m4_Page_Review->SetParent(*content);
  m4_Page_Review->SetActive(true);
  if (m4_Review_MiniTable) BuildLevelMiniature(*m4_Review_MiniTable, periodicTable, {}, ReviewMiniatureStyle());
  reviewPageAttached = true;

  const int page = m4_ScrollSnapRect._currentPage;
  m4_ScrollSnapRect.DelayedStart(this);
  m4_ScrollSnapRect.SetPage(page);
  m4_ScrollSnapRect.UpdatePrevNextButtons(page);
  return true;
}

void GameController::UpdateReviewPage() {
  SetActive(m4_HighScore, false);
  SetActive(m4_Select_Text, false);
  SetActive(m4_Start_Text, true);
  const ReviewStrings& t = ReviewStringsFor(currentLanguage ? currentLanguage->name : "English");
  const ReviewChoice choice = ChooseReviewElements(ReviewNow());
  SetLabelText(m4_Review_Title, ShapeForCurrentLanguage(std::string(t.review)));
  SetLabelText(m4_Review_Count, ShapeForCurrentLanguage(std::to_string(choice.dueCount)));
  std::string status, detail;
  if (choice.dueCount > 0) {
    status = t.dueForReview;
    if (choice.dueCount > kReviewQuizLength) detail = t.mostOverdueAsked;
  } else {
    status = t.nothingDue;
    if (choice.nextDue) {
      const double hours = std::max(1.0, std::ceil((*choice.nextDue - ReviewNow()) / 3600));
      detail = hours < 48 ? WithNumber(t.hoursUntilNext, std::to_string(static_cast<long long>(hours)))
                          : WithNumber(t.daysUntilNext, std::to_string(static_cast<long long>(std::ceil(hours / 24))));
      // Each line is shaped on its own, so that right-to-left text keeps its lines in order.
      detail = ShapeForCurrentLanguage(detail) + "\n";
    }
    detail += ShapeForCurrentLanguage(std::string(t.weakestOffered));
  }
  if (choice.dueCount > 0) detail = ShapeForCurrentLanguage(detail);
  SetLabelText(m4_Review_Status, ShapeForCurrentLanguage(status));
  SetLabelText(m4_Review_Detail, detail);
  LightMiniature(m4_Review_MiniTable, periodicTable, choice.elements);
}

}  // namespace valence
