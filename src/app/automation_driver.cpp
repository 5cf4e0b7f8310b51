// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/automation_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <istream>
#include <new>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver_request_checks.h"
#include "app/driver_state.h"

namespace valence::app {

using nlohmann::json;
using platform::UiNode;
using platform::Vector2;

namespace {

struct RequestError {
  std::string message;
};

json ColorJson(const platform::Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
json VectorJson(Vector2 v) { return json::array({v.x, v.y}); }

const char* AlignmentName(platform::TextAlignment a) {
  constexpr const char* names[] = {"topLeft", "top",        "topRight", "left",       "center",
                                   "right",   "bottomLeft", "bottom",   "bottomRight"};
  return names[static_cast<int>(a)];
}

std::string StringField(const json& request, const char* key, bool required) {
  auto it = request.find(key);
  if (it == request.end()) {
    if (required) throw RequestError{std::string("missing field '") + key + "'"};
    return {};
  }
  if (!it->is_string()) throw RequestError{std::string("field '") + key + "' must be a string"};
  return it->get<std::string>();
}

bool BoolField(const json& request, const char* key) {
  auto it = request.find(key);
  if (it == request.end()) return false;
  if (!it->is_boolean()) throw RequestError{std::string("field '") + key + "' must be true or false"};
  return it->get<bool>();
}

double NumberField(const json& request, const char* key, std::optional<double> fallback = std::nullopt) {
  auto it = request.find(key);
  if (it == request.end()) {
    if (fallback) return *fallback;
    throw RequestError{std::string("missing field '") + key + "'"};
  }
  if (!it->is_number()) throw RequestError{std::string("field '") + key + "' must be a number"};
  const double value = it->get<double>();
  if (!std::isfinite(value)) throw RequestError{std::string("field '") + key + "' must be finite"};
  return value;
}

// The one object of this name, optionally under an ancestor of another name.
UiNode& FindObject(UiNode& root, const std::string& name, const std::string& within) {
  std::vector<UiNode*> candidates = root.FindAll(name);
  if (!within.empty()) {
    std::vector<UiNode*> ancestors = root.FindAll(within);
    if (ancestors.empty()) throw RequestError{"no object named '" + within + "'"};
    std::erase_if(candidates, [&](UiNode* n) {
      for (UiNode* a : ancestors) {
        if (n != a && n->IsDescendantOf(*a)) return false;
      }
      return true;
    });
  }
  if (candidates.empty()) {
    throw RequestError{"no object named '" + name + "'" + (within.empty() ? "" : " within '" + within + "'")};
  }
  if (candidates.size() > 1) {
    std::string paths;
    for (UiNode* n : candidates) paths += (paths.empty() ? "" : ", ") + n->Path();
    throw RequestError{"ambiguous name '" + name + "': " + std::to_string(candidates.size()) +
                       " objects (" + paths + "); add \"within\""};
  }
  return *candidates.front();
}

// Median, 99th percentile (nearest rank) and maximum; zeros when nothing was drawn.
json DrawTimesJson(std::vector<double> ms) {
  if (ms.empty()) return {{"median", 0}, {"p99", 0}, {"max", 0}, {"frames", 0}};
  std::sort(ms.begin(), ms.end());
  const auto rank = [&](double q) {
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size())));
    return ms[std::clamp<std::size_t>(i, 1, ms.size()) - 1];
  };
  return {{"median", rank(0.5)}, {"p99", rank(0.99)}, {"max", ms.back()}, {"frames", ms.size()}};
}

}  // namespace

AutomationDriver::AutomationDriver(GameApp& app, float frameTime, Screenshot screenshot, DrawFrame drawFrame)
    : app_(app), frameTime_(frameTime), screenshot_(std::move(screenshot)), drawFrame_(std::move(drawFrame)) {}

std::string AutomationDriver::Handle(const std::string& line, bool* quit) {
  *quit = false;
  json response;
  // A write this request caused that did not last is told, whatever the request was.
  const std::uint64_t unsavedBefore = app_.Prefs().UnsavedWrites();
  try {
    json request = ParseRequest(line);
    if (!request.is_object()) throw RequestError{"a request is a JSON object"};
    const std::string cmd = StringField(request, "cmd", true);
    platform::EventSystem& events = app_.Events();
    UiNode& root = app_.Scene();
    const float scale = app_.ScaleFactor();
    auto screenRect = [&](const UiNode& n) {
      const platform::Rect r = n.WorldBounds();
      const float top = static_cast<float>(app_.ScreenHeight()) - (r.y + r.height) * scale;
      return json::array({r.x * scale, top, r.width * scale, r.height * scale});
    };
    auto clockJson = [&] {
      return json{{"ok", true}, {"time", app_.Tasks().Clock().time}, {"frame", app_.Tasks().Clock().frameCount}};
    };

    if (cmd == "advance") {
      const double seconds = NumberField(request, "seconds");
      if (seconds < 0 || seconds > 36000) throw RequestError{"seconds must be between 0 and 36000"};
      FramesFor(seconds, frameTime_, "advance");
      const bool draw = BoolField(request, "draw");
      if (draw && !drawFrame_) throw RequestError{"this front end does not draw"};
      std::vector<double> drawMs;
      double elapsed = 0;
      while (elapsed + 1e-9 < seconds) {
        app_.Frame(frameTime_);
        elapsed += frameTime_;
        if (!draw) continue;
        const auto start = std::chrono::steady_clock::now();
        drawFrame_();
        drawMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      response = clockJson();
      if (draw) response["drawMs"] = DrawTimesJson(drawMs);
    } else if (cmd == "frames") {
      const double n = NumberField(request, "n");
      const double dt = NumberField(request, "dt", frameTime_);
      if (n < 0 || n > 1e6 || n != std::floor(n)) throw RequestError{"n must be a whole number from 0 to 1000000"};
      if (dt <= 0 || dt > 10) throw RequestError{"dt must be above 0 and at most 10 seconds"};
      CheckFrameCount(n, "frames");
      for (int i = 0; i < static_cast<int>(n); ++i) app_.Frame(static_cast<float>(dt));
      response = clockJson();
    } else if (cmd == "tap") {
      Vector2 point;
      if (request.contains("name")) {
        UiNode& target = FindObject(root, StringField(request, "name", true), StringField(request, "within", false));
        point = events.RootToScreen(target.WorldMatrix().Apply(target.LocalRect().Center()));
      } else {
        point = {static_cast<float>(NumberField(request, "x")), static_cast<float>(NumberField(request, "y"))};
      }
      // A handler that refuses the press notes why; the button alone cannot tell.
      GameController& game = app_.Game();
      game.refusedPress.clear();
      events.PointerDown(point);
      UiNode* hit = events.PointerUp(point);
      response = {{"ok", true}, {"hit", hit ? json(hit->Name()) : json(nullptr)}};
      const std::string why = hit == nullptr ? "nothing there takes a tap" : game.refusedPress;
      response["taken"] = why.empty();
      if (!why.empty()) response["why"] = why;
    } else if (cmd == "drag") {
      UiNode& target = FindObject(root, StringField(request, "name", true), StringField(request, "within", false));
      const Vector2 delta{static_cast<float>(NumberField(request, "dx", 0.0)),
                          static_cast<float>(NumberField(request, "dy", 0.0))};
      const double seconds = NumberField(request, "seconds", 0.2);
      if (seconds < 0 || seconds > 600) throw RequestError{"seconds must be between 0 and 600"};
      const Vector2 start = target.WorldMatrix().Apply(target.LocalRect().Center());
      CheckFrameCount(std::lround(seconds / frameTime_), "drag");
      events.PointerDown(events.RootToScreen(start));
      const int steps = std::max(1, static_cast<int>(std::lround(seconds / frameTime_)));
      for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        events.PointerMove(events.RootToScreen(start + delta * f));
        app_.Frame(frameTime_);
      }
      UiNode* hit = events.PointerUp(events.RootToScreen(start + delta));
      response = clockJson();
      response["hit"] = hit ? json(hit->Name()) : json(nullptr);
    } else if (cmd == "type") {
      events.TextInput(StringField(request, "text", true));
      response = {{"ok", true}};
    } else if (cmd == "key") {
      const std::string key = StringField(request, "key", true);
      using platform::Key;
      static const std::pair<const char*, Key> kKeys[] = {
          {"Return", Key::Return}, {"Escape", Key::Escape}, {"Backspace", Key::Backspace}, {"Left", Key::Left},
          {"Right", Key::Right},   {"Tab", Key::Tab},       {"ShiftTab", Key::ShiftTab},   {"Space", Key::Space},
          {"Back", Key::Back},     {"1", Key::Digit1},      {"2", Key::Digit2},            {"3", Key::Digit3},
          {"4", Key::Digit4},      {"5", Key::Digit5},      {"6", Key::Digit6},            {"7", Key::Digit7},
          {"8", Key::Digit8},      {"9", Key::Digit9}};
      const auto known = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return key == k.first; });
      if (known == std::end(kKeys)) {
        throw RequestError{"unknown key '" + key + "' (Return, Escape, Backspace, Left, Right, Tab, ShiftTab, Space, Back, 1-9)"};
      }
      events.KeyDown(known->second);
      response = {{"ok", true}};
    } else if (cmd == "get") {
      UiNode& n = FindObject(root, StringField(request, "name", true), StringField(request, "within", false));
      const platform::Vector3 p = n.LocalPosition();
      response = {{"ok", true},
                  {"path", n.Path()},
                  {"activeSelf", n.ActiveSelf()},
                  {"activeInHierarchy", n.ActiveInHierarchy()},
                  {"localPosition", json::array({p.x, p.y, p.z})},
                  {"localScale", json::array({n.localScale.x, n.localScale.y, n.localScale.z})},
                  {"rotation", n.localEulerAngles.z},
                  {"size", VectorJson(n.Size())},
                  {"worldRect", screenRect(n)}};
      if (const auto* i = n.image()) {
        response["image"] = {{"enabled", i->enabled}, {"sprite", i->sprite}, {"color", ColorJson(i->color)}};
      }
      if (const auto* l = n.label()) {
        response["label"] = {{"enabled", l->enabled},   {"text", l->text},
                             {"color", ColorJson(l->color)}, {"fontSize", l->fontSize},
                             {"maxFontSize", l->fontSizeMax}, {"material", l->material},
                             {"alignment", AlignmentName(l->alignment)}, {"rich", l->IsRich()}};
      }
      if (const auto* b = n.button()) response["button"] = {{"interactable", b->interactable}};
      if (const auto* f = n.inputField()) {
        response["input"] = {{"text", f->text}, {"interactable", f->interactable},
                             {"focused", events.FocusedField() == &n}};
      }
      if (const auto* g = n.gridLayout()) {
        response["grid"] = {{"cellSize", VectorJson(g->cellSize)}, {"spacing", VectorJson(g->spacing)},
                            {"columns", g->columns}};
      }
      if (const auto* c = n.canvas()) response["canvas"] = {{"enabled", c->enabled}};
    } else if (cmd == "find") {
      const std::string name = StringField(request, "name", true);
      json objects = json::array();
      for (UiNode* n : root.FindAll(name)) {
        objects.push_back({{"path", n->Path()}, {"activeInHierarchy", n->ActiveInHierarchy()}});
      }
      response = {{"ok", true}, {"objects", objects}};
    } else if (cmd == "state") {
      response = {{"ok", true}, {"state", ControllerState(app_.Game())}};
    } else if (cmd == "element") {
      const double z = NumberField(request, "z");
      const auto& elements = app_.Game().periodicTable.Elements;
      if (z != std::floor(z) || z < 1 || z > static_cast<double>(elements.size())) {
        throw RequestError{"z must be an atomic number from 1 to 118"};
      }
      response = {{"ok", true}, {"element", ElementState(elements[static_cast<std::size_t>(z) - 1])}};
    } else if (cmd == "prefs") {
      json entries = json::object();
      for (const auto& e : app_.Prefs().All()) {
        entries[e.key] = e.isInt ? json{{"kind", "int"}, {"value", e.intValue}}
                                 : json{{"kind", "string"}, {"value", e.stringValue}};
      }
      response = {{"ok", true}, {"prefs", entries}};
    } else if (cmd == "sounds") {
      json played = json::array();
      for (const auto& cue : app_.Audio().TakePlayed()) played.push_back({{"cue", cue.name}, {"volume", cue.volume}});
      response = {{"ok", true}, {"sounds", played}};
    } else if (cmd == "opened") {
      response = {{"ok", true}, {"addresses", app_.TakeOpened()}};
    } else if (cmd == "log") {
      response = {{"ok", true}, {"lines", app_.Log().TakeNew()}};
    } else if (cmd == "screenshot") {
      const std::string path = StringField(request, "path", true);
      WriteScreenshot(path, app_.Prefs().Files(), screenshot_);
      response = {{"ok", true}, {"path", path}};
    } else if (cmd == "resize") {
      const double width = NumberField(request, "width");
      const double height = NumberField(request, "height");
      const auto valid = [](double v) { return v == std::floor(v) && v >= 1 && v <= 16384; };
      if (!valid(width) || !valid(height)) throw RequestError{"width and height must be whole numbers from 1 to 16384"};
      if (!resize_) throw RequestError{"this front end cannot be resized"};
      resize_(static_cast<int>(width), static_cast<int>(height));
      response = {{"ok", true}, {"width", app_.ScreenWidth()}, {"height", app_.ScreenHeight()}};
    } else if (cmd == "layout") {
      if (!layoutCheck_) throw RequestError{"this front end has no layout check"};
      json problems = json::array();
      for (const platform::LayoutProblem& p : layoutCheck_()) {
        problems.push_back({{"name", p.name}, {"path", p.path}, {"kind", platform::LayoutProblemKindName(p.kind)},
                            {"detail", p.detail}});
      }
      response = {{"ok", true}, {"problems", problems}};
    } else if (cmd == "clock") {
      // Review times live on the calendar: this moves it days (or parts of days) forward.
      const double days = NumberField(request, "days", 0.0);
      if (days < 0 || days > 36500) throw RequestError{"days must be between 0 and 36500"};
      platform::WallClock& clock = app_.Clock();
      clock.MoveForward(days * platform::WallClock::kSecondsPerDay);
      response = {{"ok", true},
                  {"now", clock.Now()},
                  {"day", clock.LocalDay(clock.Now())},
                  {"movedDays", clock.MovedBy() / platform::WallClock::kSecondsPerDay}};
    } else if (cmd == "quit") {
      *quit = true;
      response = {{"ok", true}};
    } else {
      throw RequestError{"unknown command '" + cmd + "'"};
    }
  } catch (const json::exception& e) {
    response = {{"ok", false}, {"error", std::string("not a JSON request: ") + e.what()}};
  } catch (const RequestError& e) {
    response = {{"ok", false}, {"error", e.message}};
  } catch (const RequestRefused& e) {
    response = {{"ok", false}, {"error", e.message}};
  } catch (const std::bad_alloc&) {
    // What the request built is freed on the way here; the game goes on.
    response = {{"ok", false}, {"error", "the request needed more memory than could be had"}};
  }
  if (app_.Prefs().UnsavedWrites() != unsavedBefore) response["stored"] = false;
  return response.dump(-1, ' ', false, json::error_handler_t::replace);
}

int AutomationDriver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  LineRead read;
  // Every line is answered, a blank one and one too long with an error.
  while (ReadRequestLine(in, line, read)) {
    bool quit = false;
    out << (read.tooLong ? json{{"ok", false}, {"error", TooLongMessage()}}.dump() : Handle(line, &quit)) << "\n"
        << std::flush;
    if (quit) return 0;
  }
  return 0;
}

}  // namespace valence::app
