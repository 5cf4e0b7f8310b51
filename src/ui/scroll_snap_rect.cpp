// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scroll_snap_rect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/frame_tasks.h"
#include "platform/core/log.h"
#include "quiz/game_controller.h"

namespace valence {
namespace {

// Keeps a list of container positions, one per child page, and turns pages by moving the container
// to one of them. DelayedStart comes first: it finds the scroll view, fills the list, sets the
// starting page and subscribes the handlers. SetPage jumps, while buttons, swipes and released
// drags go through LerpToPage, which sets a target that Update approaches frame by frame.
// _currentPage names the destination from the moment a glide starts, whereas the dots follow the
// page nearest to the container during it.
float SquaredDistance(platform::Vector2 a, platform::Vector2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// A non-clickable arrow is drawn faded, so the end of the row shows.
constexpr float kUnclickableAlpha = 0.3f;

}  // namespace

ScrollSnapRect::~ScrollSnapRect() {
  // The frame step captures this object, so it must not outlive it; 0 means that none was
  // registered.
  if (frameStep_ != 0 && gameController) gameController->services.tasks.RemoveFrameStep(frameStep_);
}

void ScrollSnapRect::DelayedStart(GameController* controller) {
  gameController = controller ? controller : &GameController::Instance();
  _scrollRectComponent = gameObject ? gameObject->scrollView() : nullptr;
  if (!_scrollRectComponent || !_scrollRectComponent->content) {
    Warn("Scroller " + (gameObject ? gameObject->Name() : std::string("(none)")) +
         " has no scroll view with content - it stays inert");
    return;
  }
  _scrollRectRect = _scrollRectComponent->viewport ? _scrollRectComponent->viewport : gameObject;
  _container = _scrollRectComponent->content;
  _pageCount = _container->ChildCount();

  if (_scrollRectComponent->horizontal && !_scrollRectComponent->vertical) {
    _horizontal = true;
  } else if (!_scrollRectComponent->horizontal && _scrollRectComponent->vertical) {
    _horizontal = false;
  } else {
    Warn("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  }

  _lerp = false;
  // The order matters: SetPage needs the positions, and on a first start it runs before the dots
  // are enabled, so SetPageSelection has to follow InitPageSelection.
  SetPagePositions();
  SetPage(startingPage);
  InitPageSelection();
  SetPageSelection(startingPage);
  InitializeButtonInteractability();

  // A second initialisation must not double the handlers.
  if (!subscribed_) {
    subscribed_ = true;
    if (nextButton && nextButton->button()) nextButton->button()->AddListener([this] { NextScreenClick(); });
    if (prevButton && prevButton->button()) prevButton->button()->AddListener([this] { PreviousScreenClick(); });
    _scrollRectComponent->onBeginDrag.push_back([this](Vector2) { OnBeginDrag(); });
    _scrollRectComponent->onDrag.push_back([this](Vector2) { OnDrag(); });
    _scrollRectComponent->onEndDrag.push_back([this](Vector2) { OnEndDrag(); });
    frameStep_ = gameController->services.tasks.AddFrameStep([this] { Update(); });
  }

  InitializeAudioSource();
}

// Lays the pages out around the container's middle. With 3 pages in a window 800 wide, total is
// 2400 and offset 400, so the children sit at x = -800, 0 and 800. In a vertical pager 600 high
// they sit at y = 600, 0 and -600, the first page on top.
void ScrollSnapRect::SetPagePositions() {
  if (!_container || !_scrollRectRect) return;
  const Vector2 window = _scrollRectRect->Size();
  const int pageLength = static_cast<int>(_horizontal ? window.x : window.y);
  const int offset = pageLength / 2;
  const int total = pageLength * _pageCount;
  // A drag as long as a whole page no longer counts as a quick swipe.
  _fastSwipeThresholdMaxLimit = pageLength;

  if (_horizontal) {
    _container->sizeDelta = {static_cast<float>(total), 0};
    _container->anchoredPosition = {static_cast<float>(total / 2), 0};
  } else {
    _container->sizeDelta = {0, static_cast<float>(total)};
    _container->anchoredPosition = {0, static_cast<float>(total / 2)};
  }

  _pagePositions.clear();
  for (int i = 0; i < _pageCount; ++i) {
    const Vector2 position = _horizontal
                                 ? Vector2{static_cast<float>(i * pageLength - total / 2 + offset), 0}
                                 : Vector2{0, static_cast<float>(total / 2 - offset - i * pageLength)};
    _container->Child(i)->anchoredPosition = position;
    // The container moves opposite to the child's offset to show it: the child at -800 is shown
    // with the container at 800.
    _pagePositions.push_back(Vector2{} - position);
  }
}

// The inner max keeps the upper bound at 0 when there are no pages, because std::clamp requires
// bounds in order.
int ScrollSnapRect::ClampPage(int aPageIndex) const { return std::clamp(aPageIndex, 0, std::max(_pageCount - 1, 0)); }

void ScrollSnapRect::SetPage(int aPageIndex) {
  if (_pagePositions.empty()) return;
  const int index = ClampPage(aPageIndex);
  _container->anchoredPosition = _pagePositions[static_cast<std::size_t>(index)];
  _currentPage = index;
  gameController->UpdateMenuDisplayedHighScore();
  // A button press straight after the jump that is clamped to this same page then sees no change
  // and stays silent.
  _currentLerpToPage = _currentPage;
  // A jump has no glide for the dots to follow, so they are set here (a restored page among them).
  if (_showPageSelection) SetPageSelection(index);
}

// Returns the clamped index, so callers can tell whether the page changed. Since _currentPage
// moves on at once, a second press during a glide counts from the destination, not from what is on
// screen.
int ScrollSnapRect::LerpToPage(int aPageIndex) {
  if (_pagePositions.empty()) return 0;
  const int index = ClampPage(aPageIndex);
  _lerpTo = _pagePositions[static_cast<std::size_t>(index)];
  _lerp = true;
  _currentPage = index;
  gameController->UpdateMenuDisplayedHighScore();
  return index;
}

void ScrollSnapRect::Update() {
  if (!_lerp || !_container) return;
  // Covers a share of the remaining distance: at rate 10 and a 0.02 s frame, f is 0.2, so 100
  // units left become 80. The cap at 1 keeps a long frame from overshooting.
  const float f = std::min(decelerationRate * DeltaTime(), 1.0f);
  const Vector2 position = _container->anchoredPosition;
  const Vector2 next = position + (_lerpTo - position) * f;
  _container->anchoredPosition = next;
  // The steps shrink with the distance, so the glide is ended by snapping once it is within half a
  // unit (0.25 is that distance squared).
  if (SquaredDistance(next, _lerpTo) < 0.25f) {
    _container->anchoredPosition = _lerpTo;
    _lerp = false;
    _scrollRectComponent->velocity = {};
  }
  if (_showPageSelection) SetPageSelection(GetNearestPage());
}

int ScrollSnapRect::GetNearestPage() const {
  if (!_container) return 0;
  const Vector2 position = _container->anchoredPosition;
  int nearest = 0;
  float best = 0;
  for (std::size_t i = 0; i < _pagePositions.size(); ++i) {
    const float d = SquaredDistance(position, _pagePositions[i]);
    // The first page seeds the comparison, and the strict test lets the lower index win when two
    // pages are equally near.
    if (i == 0 || d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

void ScrollSnapRect::NextScreen() {
  if (_pagePositions.empty()) return;
  const int n = LerpToPage(_currentPage + 1);
  if (n != _currentLerpToPage) PlayScrollerSound();
  _currentLerpToPage = n;
  // LerpToPage has already set _currentPage to the destination, so the button changes as the glide
  // starts, not when it ends.
  SetClickable(nextButton, _currentPage != _pageCount - 1);
  SetClickable(prevButton, true);
}

void ScrollSnapRect::PreviousScreen() {
  if (_pagePositions.empty()) return;
  const int n = LerpToPage(_currentPage - 1);
  if (n != _currentLerpToPage) PlayScrollerSound();
  _currentLerpToPage = n;
  SetClickable(prevButton, _currentPage != 0);
  SetClickable(nextButton, true);
}

// The input lock is checked here for button presses; swipes call NextScreen directly and are
// filtered by TakesDrags instead.
void ScrollSnapRect::NextScreenClick() {
  if (gameController && !gameController->InputLocked()) NextScreen();
}

void ScrollSnapRect::PreviousScreenClick() {
  if (gameController && !gameController->InputLocked()) PreviousScreen();
}

void ScrollSnapRect::InitializeButtonInteractability() {
  if (_currentPage == 0) {
    SetClickable(nextButton, true);
    SetClickable(prevButton, false);
  } else {
    SetClickable(nextButton, _currentPage != _pageCount - 1);
    SetClickable(prevButton, true);
  }
}

// Uses the page passed in and neither moves the content nor changes _currentPage.
void ScrollSnapRect::UpdatePrevNextButtons(int thisPage) {
  if (thisPage == _pageCount - 1) {
    SetClickable(nextButton, false);
    SetClickable(prevButton, true);
  } else {
    SetClickable(nextButton, true);
    SetClickable(prevButton, thisPage != 0);
  }
}

void ScrollSnapRect::SetClickable(UiNode* button, bool clickable) {
  if (!button || !button->button()) return;
  button->button()->interactable = clickable;
  if (platform::Image* image = button->image()) image->color.a = clickable ? 1.0f : kUnclickableAlpha;
}

// Dots need both pictures and exactly one icon per page; otherwise they stay off and
// SetPageSelection does nothing.
void ScrollSnapRect::InitPageSelection() {
  _showPageSelection = unselectedPage.has_value() && selectedPage.has_value();
  _pageSelectionImages.clear();
  if (!_showPageSelection) return;
  if (!pageSelectionIcons || pageSelectionIcons->ChildCount() != _pageCount) {
    Warn("Different count of pages and selection icons - will not show page selection");
    _showPageSelection = false;
    return;
  }
  _previousPageSelectionIndex = -1;
  for (int i = 0; i < pageSelectionIcons->ChildCount(); ++i) {
    UiNode* icon = pageSelectionIcons->Child(i);
    if (!icon->image()) {
      Warn("Page selection icon at position " + std::to_string(i) + " is missing Image component");
      // The null keeps later icons at the index of their page.
      _pageSelectionImages.push_back(nullptr);
    } else {
      _pageSelectionImages.push_back(icon);
    }
  }
}

// Repaints just the icon left and the icon entered, and returns early when the page is unchanged,
// which makes it cheap to call on every frame of a glide.
void ScrollSnapRect::SetPageSelection(int aPageIndex) {
  if (!_showPageSelection || aPageIndex == _previousPageSelectionIndex) return;
  if (aPageIndex < 0 || aPageIndex >= static_cast<int>(_pageSelectionImages.size())) return;
  auto show = [](UiNode* icon, const PagePicture& picture) {
    if (!icon) return;
    icon->image()->sprite = picture.sprite;
    icon->image()->color = picture.color;
    icon->SetSize(picture.nativeSize);
  };
  if (_previousPageSelectionIndex >= 0) {
    show(_pageSelectionImages[static_cast<std::size_t>(_previousPageSelectionIndex)], *unselectedPage);
  }
  show(_pageSelectionImages[static_cast<std::size_t>(aPageIndex)], *selectedPage);
  _previousPageSelectionIndex = aPageIndex;
}

// Reads gameController without a check, so it must be set first, as DelayedStart does.
void ScrollSnapRect::InitializeAudioSource() {
  audioSource = AudioSource{gameController->services.audio, gameController->changeScrollerPageButtonSound, 0.25f, false};
}

void ScrollSnapRect::PlayScrollerSound() {
  if (gameController && gameController->isSoundOn) audioSource.Play();
}

bool ScrollSnapRect::TakesDrags() const {
  if (menu < 0 || gameController == nullptr) return true;
  // Both tests are needed because a menu can still be the current one while it is being left.
  return gameController->currentMenu == menu && gameController->menuBeingLeft != menu;
}

// The choice has been read from the page shown: a drag on the way out must not turn it, so the content
// stays on (or lands at once on) that page.
void ScrollSnapRect::HoldPage() {
  if (!_container || _pagePositions.empty()) return;
  _lerp = false;
  _container->anchoredPosition = _pagePositions[static_cast<std::size_t>(ClampPage(_currentPage))];
  _scrollRectComponent->velocity = {};
  _dragging = false;
  if (_showPageSelection) SetPageSelection(_currentPage);
}

void ScrollSnapRect::OnBeginDrag() {
  if (!TakesDrags()) {
    HoldPage();
    return;
  }
  // Stops a running glide, or Update would keep pulling the content away from the drag.
  _lerp = false;
  _dragging = false;
}

void ScrollSnapRect::OnDrag() {
  if (!_container) return;
  if (!TakesDrags()) {
    HoldPage();
    return;
  }
  // The swipe is timed and measured from the first movement, so holding still after the press does
  // not count against it.
  if (!_dragging) {
    _dragging = true;
    _timeStamp = static_cast<float>(UnscaledTime());
    _startPosition = _container->anchoredPosition;
  } else if (_showPageSelection) {
    SetPageSelection(GetNearestPage());
  }
}

void ScrollSnapRect::OnEndDrag() {
  if (!_container || _pagePositions.empty()) return;
  if (!TakesDrags()) {
    HoldPage();
    return;
  }
  const Vector2 position = _container->anchoredPosition;
  // Positive means towards the next page on either axis: later pages have a lower container x but
  // a higher y. Horizontally, going from 0 to -150 gives 150.
  const float d = _horizontal ? _startPosition.x - position.x : position.y - _startPosition.y;
  const double elapsed = UnscaledTime() - static_cast<double>(_timeStamp);
  // Without a first movement there is no start to measure a swipe from.
  const bool fastSwipe = _dragging && elapsed < static_cast<double>(fastSwipeThresholdTime) &&
                         static_cast<float>(fastSwipeThresholdDistance) < std::fabs(d) &&
                         std::fabs(d) < static_cast<float>(_fastSwipeThresholdMaxLimit);
  // With the default limits and an 800 unit page, 150 units in 0.2 s turns a page, while 60 units,
  // or 150 in 0.5 s, settles on the nearest page.
  if (fastSwipe) {
    if (d > 0) {
      NextScreen();
    } else {
      PreviousScreen();
    }
  } else {
    // LerpToPage leaves the buttons alone, so they are set here for the page landed on.
    LerpToPage(GetNearestPage());
    if (_currentPage == 0) {
      SetClickable(prevButton, false);
      SetClickable(nextButton, true);
    } else {
      SetClickable(prevButton, true);
      SetClickable(nextButton, _currentPage != _pageCount - 1);
    }
  }
  _dragging = false;
}

double ScrollSnapRect::UnscaledTime() const {
  return gameController ? gameController->services.tasks.Clock().unscaledTime : 0.0;
}

float ScrollSnapRect::DeltaTime() const {
  return gameController ? gameController->services.tasks.Clock().deltaTime : 0.0f;
}

void ScrollSnapRect::Warn(const std::string& line) const {
  GameController* controller = gameController;
  // HasInstance is asked first, so a warning before DelayedStart uses a controller only if one
  // exists.
  if (!controller && GameController::HasInstance()) controller = &GameController::Instance();
  if (controller) controller->services.log.Write(line);
}

}  // namespace valence
