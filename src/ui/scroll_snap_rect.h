// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pager of a menu's scroll view: the content glides to the nearest page after a drag, a short quick
// swipe turns exactly one page, and the previous and next buttons, the page dots and the page sound
// follow the page shown. One per paged menu; inert until DelayedStart.

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/components.h"
#include "platform/core/geometry.h"
#include "platform/scene/ui_node.h"
#include "ui/audio_source.h"

namespace valence {

class GameController;

// A picture an image can show, with the size it is drawn at as itself.
struct PagePicture {
  std::string sprite;
  platform::Color color{1, 1, 1, 1};
  platform::Vector2 nativeSize{24, 24};
};

class ScrollSnapRect {
 public:
  using UiNode = platform::UiNode;
  using Vector2 = platform::Vector2;

  ScrollSnapRect() = default;
  ~ScrollSnapRect();
  ScrollSnapRect(const ScrollSnapRect&) = delete;
  ScrollSnapRect& operator=(const ScrollSnapRect&) = delete;

  // Scene wiring: the object that carries the scroll view (and this scroller).
  UiNode* gameObject = nullptr;
  // The menu this pager is on: it takes drags only while that menu is shown and not being left. -1: always.
  int menu = -1;

  int startingPage = 0;
  float fastSwipeThresholdTime = 0.3f;  // seconds
  int fastSwipeThresholdDistance = 100;
  float decelerationRate = 10;
  UiNode* prevButton = nullptr;
  UiNode* nextButton = nullptr;
  std::optional<PagePicture> unselectedPage;
  std::optional<PagePicture> selectedPage;
  UiNode* pageSelectionIcons = nullptr;

  int _fastSwipeThresholdMaxLimit = 0;
  platform::ScrollView* _scrollRectComponent = nullptr;
  UiNode* _scrollRectRect = nullptr;
  UiNode* _container = nullptr;
  bool _horizontal = true;
  AudioSource audioSource;  // silent until InitializeAudioSource
  GameController* gameController = nullptr;
  int _pageCount = 0;
  int _currentPage = 0;
  int _currentLerpToPage = 0;
  bool _lerp = false;
  Vector2 _lerpTo;
  std::vector<Vector2> _pagePositions;
  bool _dragging = false;
  float _timeStamp = 0;  // unscaled seconds
  Vector2 _startPosition;
  bool _showPageSelection = false;
  int _previousPageSelectionIndex = -1;
  // The icon objects, one per page; null where an icon has no image.
  std::vector<UiNode*> _pageSelectionImages;

  // Initialisation, called by the controller once the scene is up. `controller` may be null: the single
  // controller is used then.
  void DelayedStart(GameController* controller = nullptr);
  // The per-frame step: advances a running glide.
  void Update();

  void SetPage(int aPageIndex);
  int LerpToPage(int aPageIndex);
  void NextScreen();
  void PreviousScreen();
  void NextScreenClick();
  void PreviousScreenClick();

  void UpdatePrevNextButtons(int thisPage);
  void InitializeButtonInteractability();
  void InitPageSelection();
  void SetPageSelection(int aPageIndex);
  int GetNearestPage() const;
  void SetPagePositions();
  void InitializeAudioSource();
  void PlayScrollerSound();

  void OnBeginDrag();
  void OnDrag();
  void OnEndDrag();

 private:
  int ClampPage(int aPageIndex) const;
  bool TakesDrags() const;
  void HoldPage();
  double UnscaledTime() const;
  float DeltaTime() const;
  void Warn(const std::string& line) const;
  static void SetClickable(UiNode* button, bool clickable);

  bool subscribed_ = false;
  int frameStep_ = 0;
};

}  // namespace valence
