// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/screen_tour.h"

#include <stdexcept>

namespace valence::app {

using nlohmann::json;

namespace {

constexpr int kMaxFrames = 600;
// Fades and slides that go on after a screen takes taps again.
constexpr double kRestSeconds = 0.8;
// Into an answer's feedback: the colours and marks are shown, the next question is not yet asked.
constexpr double kFeedbackSeconds = 0.5;

const char* const kSymbols[] = {"H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne"};

// The pages of the three paged menus: the formats, the question types, the custom choice and the levels.
constexpr int kFormatPages = 3;
constexpr int kTypePages = 6;
constexpr int kLevelPages = 27;

std::string PageName(const std::string& screen, int page) { return screen + " " + std::to_string(page + 1); }

class Tour {
 public:
  Tour(const TourRequest& send, const TourVisit& visit) : send_(send), visit_(visit) {}

  void Run() {
    Ok({{"cmd", "advance"}, {"seconds", 4}});
    ExpectMenu(1);
    Visit("title");
    Go("settingsButton", 8);
    Visit("settings");
    Go("m8_ChangeLanguage", 7);
    Visit("languages");
    for (int i = 0; i < 3 && Menu() != 1; ++i) Go("backButton");
    ExpectMenu(1);

    Go("m1_Start_Button", 2);
    VisitPages("m2", "formats", kFormatPages);
    ToPage("m2", 0);  // the periodic table
    Go("m2_Select_Button", 3);
    VisitPages("m3", "types", kTypePages);
    ToPage("m3", 0);  // name to atomic number: the card shows a name
    Go("m3_Select_Button", 4);
    ToPage("m4", 0);  // the custom choice
    Go("m4_Start_Button", 10);
    Visit("custom");
    Go("backButton", 4);

    ToPage("m4", 1);  // the first ten elements
    Go("m4_Start_Button", 0);
    Visit("quiz table");
    const int asked = State()["currentElement"];
    const int other = asked == 1 ? 2 : 1;
    const std::string cell = std::string("Cell_") + std::to_string(other) + "_" + kSymbols[other - 1];
    Tap(cell, "q_quizTableParent");
    Advance(kFeedbackSeconds);
    Visit("quiz table feedback");
    Leave(4);

    Go("backButton", 3);
    Go("backButton", 2);
    ToPage("m2", 1);  // multiple choice
    Go("m2_Select_Button", 3);
    ToPage("m3", 3);  // atomic number to name: the boxes show names
    Go("m3_Select_Button", 4);
    ToPage("m4", 2);  // eighteen elements, for a long end list
    Go("m4_Start_Button", 0);
    Visit("quiz choice");
    AnswerChoice(false, true);
    Visit("quiz choice feedback");
    Settle();
    for (int q = 1; q < State()["numOfQuestions"].get<int>(); ++q) AnswerChoice(q % 3 != 0, false);
    Advance(3);
    Settle();
    ExpectMenu(6);
    Visit("end");  // the first result of its kind is a new best
    Leave(4);
    // Now one level holds a stored best.
    VisitPages("m4", "levels", kLevelPages);

    Go("pastResultsButton", 11);
    Visit("past results");
    Tap("Cell_1_H", "m4_periodicTableMenuStandardParent");
    Advance(kRestSeconds);
    Visit("past results detail");
    Go("m11_pastResults_Cancel_Button", 4);

    Go("backButton", 3);
    Go("backButton", 2);
    ToPage("m2", 2);  // text input
    Go("m2_Select_Button", 3);
    ToPage("m3", 3);  // atomic number to name: the feedback shows both names
    Go("m3_Select_Button", 4);
    ToPage("m4", 1);
    Go("m4_Start_Button", 0);
    Visit("quiz typing");
    // As long as a long name typed for another long name: the feedback shows both.
    Ok({{"cmd", "type"}, {"text", "Rutherfordium Darmstadtium"}});
    Ok({{"cmd", "key"}, {"key", "Return"}});
    Advance(kFeedbackSeconds);
    Visit("quiz typing feedback");
    Settle();
  }

 private:
  json Ok(const json& request) {
    json response = send_(request);
    if (!response.is_object() || response.value("ok", false) != true) {
      throw std::runtime_error("screen tour: " + request.dump() + " answered " + response.dump());
    }
    return response;
  }

  json State() { return Ok({{"cmd", "state"}})["state"]; }
  int Menu() { return State()["currentMenu"]; }
  void Advance(double seconds) { Ok({{"cmd", "advance"}, {"seconds", seconds}}); }

  void ExpectMenu(int menu) {
    const int now = Menu();
    if (now != menu) {
      throw std::runtime_error("screen tour: menu " + std::to_string(menu) + " expected, menu " + std::to_string(now) +
                               " shown");
    }
  }

  void Visit(const std::string& screen) { visit_(screen); }

  // Until buttons take taps again, then until the last fades are over.
  void Settle() {
    Ok({{"cmd", "frames"}, {"n", 1}});
    for (int i = 0; i < kMaxFrames && !State()["canClickButtons"].get<bool>(); ++i) Ok({{"cmd", "frames"}, {"n", 1}});
    Advance(kRestSeconds);
  }

  void Tap(const std::string& name, const std::string& within = {}) {
    json request = {{"cmd", "tap"}, {"name", name}};
    if (!within.empty()) request["within"] = within;
    const json hit = Ok(request)["hit"];
    if (hit != name) throw std::runtime_error("screen tour: a tap on " + name + " reached " + hit.dump());
  }

  void Go(const std::string& button, int menu = -1) {
    Tap(button);
    Settle();
    if (menu >= 0) ExpectMenu(menu);
  }

  // Back out of a quiz or its end screen.
  void Leave(int menu) {
    Settle();
    Go("backButton", menu);
  }

  int Page(const std::string& menu) { return State()[menu + "_Scroller"]["_currentPage"]; }

  void ToPage(const std::string& menu, int page) {
    for (int taps = 0; taps < 40; ++taps) {
      const int now = Page(menu);
      if (now == page) {
        Advance(kRestSeconds);
        return;
      }
      Tap(menu + (now < page ? "_Next_Button" : "_Prev_Button"));
      Advance(kRestSeconds);
    }
    throw std::runtime_error("screen tour: " + menu + " never reached page " + std::to_string(page));
  }

  // Every page of a paged menu, from the first, each once it has come to rest.
  void VisitPages(const std::string& menu, const std::string& screen, int pages) {
    for (int page = 0; page < pages; ++page) {
      ToPage(menu, page);
      Visit(PageName(screen, page));
    }
  }

  // Taps the box of the asked element (right) or another one; stops in the feedback when `midway`.
  void AnswerChoice(bool right, bool midway) {
    const json s = State();
    const int answered = s["correctVal"].get<int>() + s["incorrectVal"].get<int>();
    for (std::size_t i = 0; i < s["multipleChoiceOptions"].size(); ++i) {
      const json& offered = s["multipleChoiceOptions"][i];
      if (offered.is_null() || (offered == s["currentElement"]) != right) continue;
      Tap("q_Option_" + std::to_string(i + 1));
      if (midway) return Advance(kFeedbackSeconds);
      for (int f = 0; f < kMaxFrames; ++f) {
        Ok({{"cmd", "frames"}, {"n", 1}});
        const json now = State();
        if (now["canClickButtons"].get<bool>() && now["correctVal"].get<int>() + now["incorrectVal"].get<int>() == answered + 1) {
          return;
        }
      }
      throw std::runtime_error("screen tour: an answer's feedback never ended");
    }
    throw std::runtime_error("screen tour: no option box to tap");
  }

  const TourRequest& send_;
  const TourVisit& visit_;
};

}  // namespace

const std::vector<std::string>& TourScreenNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"title", "settings", "languages"};
    for (int page = 0; page < kFormatPages; ++page) n.push_back(PageName("formats", page));
    for (int page = 0; page < kTypePages; ++page) n.push_back(PageName("types", page));
    for (const char* screen : {"custom", "quiz table", "quiz table feedback", "quiz choice", "quiz choice feedback", "end"}) {
      n.push_back(screen);
    }
    for (int page = 0; page < kLevelPages; ++page) n.push_back(PageName("levels", page));
    for (const char* screen : {"past results", "past results detail", "quiz typing", "quiz typing feedback"}) n.push_back(screen);
    return n;
  }();
  return names;
}

const std::vector<std::string>& TourLanguages() {
  static const std::vector<std::string> names = {
      "English", "French",   "Spanish", "Portuguese", "German",     "ChineseSimplified", "ChineseTraditional",
      "Japanese", "Russian", "Korean",  "Italian",    "Indonesian", "Arabic",            "EnglishAmerican"};
  return names;
}

void TourScreens(const TourRequest& send, const TourVisit& visit) { Tour(send, visit).Run(); }

}  // namespace valence::app
