// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/game_controller.h"

#include <stdexcept>

namespace valence {

namespace {

GameController* instance = nullptr;  // the single controller, written when it is created

// The levels' fixed question arrays. level8 and level26 share one array.
constexpr int kOne[] = {1};
// Written out by hand, as are the next three arrays; each name's figure is both the count and the
// last number here, but only the count from kFirst26 on.
constexpr int kFirst10[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kFirst18[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
// Jumps from 20 to 31, leaving out 21 to 30: 20 numbers plus 6 make 26.
constexpr int kFirst26[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                            14, 15, 16, 17, 18, 19, 20, 31, 32, 33, 34, 35, 36};
// Leaves out 21 to 30 and 39 to 48, so 20 + 8 + 6 = 34 numbers.
constexpr int kFirst34[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                            18, 19, 20, 31, 32, 33, 34, 35, 36, 37, 38, 49, 50, 51, 52, 53, 54};

// Expands the bounds at compile time into one flat array. The ranges are joined in the order
// given, without sorting or removing repeats, so overlapping ranges would put an element into a
// level twice.
template <int... Ranges>
constexpr auto RangesArray() {
  // Pairs of inclusive bounds, ascending.
  constexpr int bounds[] = {Ranges...};
  // The array's size must be a constant, so the numbers are counted before they are written. The
  // lambda captures nothing and therefore rebuilds the bounds from the pack.
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    constexpr int b[] = {Ranges...};
    // For 1, 57, 72, 86 this adds 57 and then 15, giving 72. An odd number of bounds would read
    // past the end of b, which a constant expression rejects at compile time.
    for (std::size_t i = 0; i < sizeof...(Ranges); i += 2) n += static_cast<std::size_t>(b[i + 1] - b[i] + 1);
    return n;
  }();
  std::array<int, count> out{};
  std::size_t k = 0;
  for (std::size_t i = 0; i < sizeof...(Ranges); i += 2) {
    // k runs on across the ranges, so each range starts right behind the previous one.
    for (int z = bounds[i]; z <= bounds[i + 1]; ++z) out[k++] = z;
  }
  return out;
}

constexpr auto kFirst54 = RangesArray<1, 54>();
constexpr auto kFirst72 = RangesArray<1, 57, 72, 86>();
// Skips 58 to 71 and 90 to 103, the numbers kBlockF holds: 57 + 18 + 15 = 90.
constexpr auto kFirst90 = RangesArray<1, 57, 72, 89, 104, 118>();
constexpr auto kAll118 = RangesArray<1, 118>();
constexpr auto kPeriod3 = RangesArray<11, 18>();
constexpr auto kPeriod4 = RangesArray<19, 36>();
constexpr auto kPeriod5 = RangesArray<37, 54>();
constexpr auto kPeriod6 = RangesArray<55, 86>();
constexpr auto kPeriod7 = RangesArray<87, 118>();
constexpr int kGroup1[] = {1, 3, 11, 19, 37, 55, 87};
constexpr int kGroup2[] = {4, 12, 20, 38, 56, 88};
constexpr int kGroup13[] = {5, 13, 31, 49, 81, 113};
constexpr int kGroup14[] = {6, 14, 32, 50, 82, 114};
constexpr int kGroup15[] = {7, 15, 33, 51, 83, 115};
constexpr int kGroup16[] = {8, 16, 34, 52, 84, 116};
constexpr int kGroup17[] = {9, 17, 35, 53, 85, 117};
constexpr int kGroup18[] = {2, 10, 18, 36, 54, 86, 118};
constexpr int kBlockS[] = {1, 2, 3, 4, 11, 12, 19, 20, 37, 38, 55, 56, 87, 88};
constexpr auto kBlockP = RangesArray<5, 10, 13, 18, 31, 36, 49, 54, 81, 86, 113, 118>();
// 57 and 89 are ranges of a single number, given as equal bounds. The four block arrays do not
// overlap and together cover all 118 elements: 14 + 36 + 40 + 28.
constexpr auto kBlockD = RangesArray<21, 30, 39, 48, 57, 57, 72, 80, 89, 89, 104, 112>();
constexpr auto kBlockF = RangesArray<58, 71, 90, 103>();

}  // namespace

// The abbreviations of formats and types go into stored preference keys, such as
// MC:NZ:26:IsActive, so changing one cuts the player off from the choices saved under the old key.
GameFormat GameController::periodicTableGameFormat{"Periodic Table", "PT", 1};
GameFormat GameController::multipleChoiceGameFormat{"Multiple Choice", "MC", 2};
GameFormat GameController::textInputGameFormat{"Text Input", "TI", 3};

GameType GameController::nameToAtomicNumber{"Name to AtomicNumber", "NZ", 1};
GameType GameController::nameToAtomicSymbol{"Name to AtomicSymbol", "NS", 2};
GameType GameController::nameToAtomicWeight{"Name to AtomicWeight", "NW", 3};
GameType GameController::atomicNumberToName{"AtomicNumber to Name", "ZN", 4};
GameType GameController::atomicSymbolToName{"AtomicSymbol to Name", "SN", 5};
GameType GameController::atomicWeightToName{"AtomicWeight to Name", "WN", 6};

const PeriodicTableSpecs GameController::level0{0, kOne};
const PeriodicTableSpecs GameController::level1{1, kFirst10};
const PeriodicTableSpecs GameController::level2{2, kFirst18};
const PeriodicTableSpecs GameController::level3{3, kFirst26};
const PeriodicTableSpecs GameController::level4{4, kFirst34};
const PeriodicTableSpecs GameController::level5{5, kFirst54};
const PeriodicTableSpecs GameController::level6{6, kFirst72};
const PeriodicTableSpecs GameController::level7{7, kFirst90};
const PeriodicTableSpecs GameController::level8{8, kAll118};
const PeriodicTableSpecs GameController::level9{9, kPeriod3};
const PeriodicTableSpecs GameController::level10{10, kPeriod4};
const PeriodicTableSpecs GameController::level11{11, kPeriod5};
const PeriodicTableSpecs GameController::level12{12, kPeriod6};
const PeriodicTableSpecs GameController::level13{13, kPeriod7};
const PeriodicTableSpecs GameController::level14{14, kGroup1};
const PeriodicTableSpecs GameController::level15{15, kGroup2};
const PeriodicTableSpecs GameController::level16{16, kGroup13};
const PeriodicTableSpecs GameController::level17{17, kGroup14};
const PeriodicTableSpecs GameController::level18{18, kGroup15};
const PeriodicTableSpecs GameController::level19{19, kGroup16};
const PeriodicTableSpecs GameController::level20{20, kGroup17};
const PeriodicTableSpecs GameController::level21{21, kGroup18};
const PeriodicTableSpecs GameController::level22{22, kBlockS};
const PeriodicTableSpecs GameController::level23{23, kBlockP};
const PeriodicTableSpecs GameController::level24{24, kBlockD};
const PeriodicTableSpecs GameController::level25{25, kBlockF};
// Has its own number although it asks from the same array as level8, so the two records stay
// distinguishable.
const PeriodicTableSpecs GameController::level26{26, kAll118};  // the random-20 level

// The slot in levels is not the level's number throughout: level26 sits in slot 9, behind level8,
// and pushes the later ones back by one, so slot 10 holds level9 and slot 26 holds level25.
GameController::GameController(GameServices s)
    : services(s),
      levels{&level0,  &level1,  &level2,  &level3,  &level4,  &level5,  &level6,  &level7,  &level8,
             &level26, &level9,  &level10, &level11, &level12, &level13, &level14, &level15, &level16,
             &level17, &level18, &level19, &level20, &level21, &level22, &level23, &level24, &level25} {
  // A constructor that throws is not followed by its destructor, so a refused second controller
  // leaves the first one registered.
  if (instance) throw std::logic_error("GameController: there is one controller per run");
  instance = this;
}

// Clearing the pointer makes Instance() throw afterwards instead of returning a dangling
// reference, and allows another controller to be created.
GameController::~GameController() {
  if (instance == this) instance = nullptr;
}

GameController& GameController::Instance() {
  if (!instance) throw std::logic_error("GameController: no controller exists yet");
  return *instance;
}

// Lets a caller ask first, where Instance() would throw.
bool GameController::HasInstance() { return instance != nullptr; }

}  // namespace valence
