// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver_requests.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>

#include "app/driver_request_checks.h"
#include "app/driver_state.h"

namespace valence::app {

using nlohmann::json;
using platform::UiNode;
using platform::Vector2;

namespace {

json ColorJson(const platform::Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
json VectorJson(Vector2 v) { return json::array({v.x, v.y}); }

const char* AlignmentName(platform::TextAlignment a) {
  constexpr const char* names[] = {"topLeft", "top",        "topRight", "left",       "center",
                                   "right",   "bottomLeft", "bottom",   "bottomRight"};
  // The enum's value is the index, so the names have to stand in the order of
  // platform::TextAlignment.
  return names[static_cast<int>(a)];
}

// An optional field that is absent reads as an empty string, so the caller cannot tell it from one
// sent empty. A field of another type, null included, is an error even when it is optional.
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

// The fallback stands in for an absent field and not for a bad one: a field sent with the wrong
// type is refused whether or not there is a default.
double NumberField(const json& request, const char* key, std::optional<double> fallback = std::nullopt) {
  auto it = request.find(key);
  if (it == request.end()) {
    if (fallback) return *fallback;
    throw RequestError{std::string("missing field '") + key + "'"};
  }
  if (!it->is_number()) throw RequestError{std::string("field '") + key + "' must be a number"};
  const double value = it->get<double>();
  // The handlers' range checks rely on this, as a NaN would pass a test such as seconds < 0 ||
  // seconds > 600.
  if (!std::isfinite(value)) throw RequestError{std::string("field '") + key + "' must be finite"};
  return value;
}

// The one object of this name, optionally under an ancestor of another name.
UiNode& FindObject(UiNode& root, const std::string& name, const std::string& within) {
  std::vector<UiNode*> candidates = root.FindAll(name);
  if (!within.empty()) {
    std::vector<UiNode*> ancestors = root.FindAll(within);
    if (ancestors.empty()) throw RequestError{"no object named '" + within + "'"};
    // Several objects may bear the `within` name; a candidate stays if it lies under at least one
    // of them. The test n != a keeps an object from counting as its own ancestor when both names
    // are the same.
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
  // The choice is left to the client instead of taking the first match, and the paths in the
  // message show which `within` would tell the objects apart.
  if (candidates.size() > 1) {
    std::string paths;
    for (UiNode* n : candidates) paths += (paths.empty() ? "" : ", ") + n->Path();
    throw RequestError{"ambiguous name '" + name + "': " + std::to_string(candidates.size()) +
                       " objects (" + paths + "); add \"within\""};
  }
  return *candidates.front();
}

// The object a request names by "name" (and "within").
UiNode& NamedObject(const json& request, DriverContext& d) {
  return FindObject(d.app.Scene(), StringField(request, "name", true), StringField(request, "within", false));
}

// Median, 99th percentile (nearest rank) and maximum; zeros when nothing was drawn.
json DrawTimesJson(std::vector<double> ms) {
  // Takes the vector by value because it sorts it. The early return also protects the ranks below,
  // which need at least one sample.
  if (ms.empty()) return {{"median", 0}, {"p99", 0}, {"max", 0}, {"frames", 0}};
  std::sort(ms.begin(), ms.end());
  const auto rank = [&](double q) {
    // Of 10 samples the median is the 5th (ceil of 5) and the 99th percentile the 10th (ceil of
    // 9.9), which is the maximum. Ranks count from 1, hence the subtraction after the clamp.
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size())));
    return ms[std::clamp<std::size_t>(i, 1, ms.size()) - 1];
  };
  return {{"median", rank(0.5)}, {"p99", rank(0.99)}, {"max", ms.back()}, {"frames", ms.size()}};
}

// The common answer of the requests that run frames: the game's clock after the last one.
json ClockJson(DriverContext& d) {
  return json{{"ok", true}, {"time", d.app.Tasks().Clock().time}, {"frame", d.app.Tasks().Clock().frameCount}};
}

// A node's bounds in screen pixels: x, y of the top left corner (origin top left), width, height.
json ScreenRect(DriverContext& d, const UiNode& n) {
  const float scale = d.app.ScaleFactor();
  const platform::Rect r = n.WorldBounds();
  // World y grows upwards and screen y downwards, so the top edge is measured from the screen's
  // height: at height 1080 and scale 2, a node at y 100 that is 50 high has its top at 1080 - 150
  // * 2 = 780.
  const float top = static_cast<float>(d.app.ScreenHeight()) - (r.y + r.height) * scale;
  return json::array({r.x * scale, top, r.width * scale, r.height * scale});
}

// Plays whole frames until at least `seconds` have passed, so the clock can end up to a frame
// later than asked.
json AdvanceRequest(const json& request, DriverContext& d) {
  const double seconds = NumberField(request, "seconds");
  if (seconds < 0 || seconds > 36000) throw RequestError{"seconds must be between 0 and 36000"};
  // Called for its refusal of too many frames; the loop below keeps its own count by elapsed time.
  FramesFor(seconds, d.frameTime, "advance");
  const bool draw = BoolField(request, "draw");
  // Checked before the first frame, so a refused request leaves the game where it was.
  if (draw && !d.frontEnd.drawFrame) throw RequestError{"this front end does not draw"};
  std::vector<double> drawMs;
  double elapsed = 0;
  // The tolerance keeps a sum that falls short of `seconds` by a rounding error from costing one
  // more frame.
  while (elapsed + 1e-9 < seconds) {
    d.app.Frame(d.frameTime);
    elapsed += d.frameTime;
    if (!draw) continue;
    // The timing covers the drawing alone, without the game's own frame before it. The steady
    // clock is real time, apart from the game's clock.
    const auto start = std::chrono::steady_clock::now();
    d.frontEnd.drawFrame();
    drawMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  json response = ClockJson(d);
  if (draw) response["drawMs"] = DrawTimesJson(drawMs);
  return response;
}

json FramesRequest(const json& request, DriverContext& d) {
  const double n = NumberField(request, "n");
  const double dt = NumberField(request, "dt", d.frameTime);
  // `n` is read as a double so that 2.5 is refused and not cut to 2. The frame cap below is the
  // tighter bound: 50000 passes here and is refused there.
  if (n < 0 || n > 1e6 || n != std::floor(n)) throw RequestError{"n must be a whole number from 0 to 1000000"};
  if (dt <= 0 || dt > 10) throw RequestError{"dt must be above 0 and at most 10 seconds"};
  CheckFrameCount(n, "frames");
  for (int i = 0; i < static_cast<int>(n); ++i) d.app.Frame(static_cast<float>(dt));
  return ClockJson(d);
}

// Presses and releases at one point with no frame in between. The point is the centre of the named
// object or a given position in screen coordinates; a name wins when both are sent.
json TapRequest(const json& request, DriverContext& d) {
  platform::EventSystem& events = d.app.Events();
  Vector2 point;
  if (request.contains("name")) {
    UiNode& target = NamedObject(request, d);
    // The tap goes through the event system at that point and is not handed to the object, so
    // "hit" can name another object, or none.
    point = events.RootToScreen(target.WorldMatrix().Apply(target.LocalRect().Center()));
  } else {
    point = {static_cast<float>(NumberField(request, "x")), static_cast<float>(NumberField(request, "y"))};
  }
  // A handler that refuses the press notes why; the button alone cannot tell.
  GameController& game = d.app.Game();
  // Cleared first, so that a reason left by an earlier press is not reported for this one.
  game.refusedPress.clear();
  events.PointerDown(point);
  UiNode* hit = events.PointerUp(point);
  json response = {{"ok", true}, {"hit", hit ? json(hit->Name()) : json(nullptr)}};
  // A tap counts as taken when something was hit and no handler left a reason against it.
  const std::string why = hit == nullptr ? "nothing there takes a tap" : game.refusedPress;
  response["taken"] = why.empty();
  if (!why.empty()) response["why"] = why;
  return response;
}

// Moves the pointer from the object's centre by (dx, dy) in even steps, with one frame after each.
// The offset is added before RootToScreen, so it is in the root's units and not in pixels.
json DragRequest(const json& request, DriverContext& d) {
  platform::EventSystem& events = d.app.Events();
  UiNode& target = NamedObject(request, d);
  const Vector2 delta{static_cast<float>(NumberField(request, "dx", 0.0)),
                      static_cast<float>(NumberField(request, "dy", 0.0))};
  const double seconds = NumberField(request, "seconds", 0.2);
  if (seconds < 0 || seconds > 600) throw RequestError{"seconds must be between 0 and 600"};
  // Worked out once, so the path stays straight even if the object follows the pointer.
  const Vector2 start = target.WorldMatrix().Apply(target.LocalRect().Center());
  // Stands before PointerDown, so that a refused drag does not leave the pointer pressed.
  CheckFrameCount(std::lround(seconds / d.frameTime), "drag");
  events.PointerDown(events.RootToScreen(start));
  // 0.2 s at 1/60 s a frame gives 12 steps. A drag of 0 s still makes one, so that the pointer
  // reaches the end point before it is released.
  const int steps = std::max(1, static_cast<int>(std::lround(seconds / d.frameTime)));
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    events.PointerMove(events.RootToScreen(start + delta * f));
    d.app.Frame(d.frameTime);
  }
  UiNode* hit = events.PointerUp(events.RootToScreen(start + delta));
  json response = ClockJson(d);
  response["hit"] = hit ? json(hit->Name()) : json(nullptr);
  return response;
}

json TypeRequest(const json& request, DriverContext& d) {
  d.app.Events().TextInput(StringField(request, "text", true));
  return {{"ok", true}};
}

json KeyRequest(const json& request, DriverContext& d) {
  const std::string key = StringField(request, "key", true);
  using platform::Key;
  // Names are matched exactly, with their capitals. The error text below repeats the list by hand,
  // so a key added here has to be added there too.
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
  d.app.Events().KeyDown(known->second);
  return {{"ok", true}};
}

// The basic fields are present for each node, but "image", "label", "button", "input", "grid" and
// "canvas" appear only when the node has that part, so a client can test for the key.
json GetRequest(const json& request, DriverContext& d) {
  UiNode& n = NamedObject(request, d);
  const platform::Vector3 p = n.LocalPosition();
  json response = {{"ok", true},
                   {"path", n.Path()},
                   {"activeSelf", n.ActiveSelf()},
                   {"activeInHierarchy", n.ActiveInHierarchy()},
                   {"localPosition", json::array({p.x, p.y, p.z})},
                   {"localScale", json::array({n.localScale.x, n.localScale.y, n.localScale.z})},
                   {"rotation", n.localEulerAngles.z},
                   {"size", VectorJson(n.Size())},
                   {"worldRect", ScreenRect(d, n)}};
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
    // Compares addresses: the field is focused when the event system's focused node is this very
    // one.
    response["input"] = {{"text", f->text}, {"interactable", f->interactable},
                         {"focused", d.app.Events().FocusedField() == &n}};
  }
  if (const auto* g = n.gridLayout()) {
    response["grid"] = {{"cellSize", VectorJson(g->cellSize)}, {"spacing", VectorJson(g->spacing)},
                        {"columns", g->columns}};
  }
  if (const auto* c = n.canvas()) response["canvas"] = {{"enabled", c->enabled}};
  return response;
}

// Unlike NamedObject, this takes any number of matches: none gives an empty list, not an error,
// which lets a client ask whether an object exists.
json FindRequest(const json& request, DriverContext& d) {
  const std::string name = StringField(request, "name", true);
  json objects = json::array();
  for (UiNode* n : d.app.Scene().FindAll(name)) {
    objects.push_back({{"path", n->Path()}, {"activeInHierarchy", n->ActiveInHierarchy()}});
  }
  return {{"ok", true}, {"objects", objects}};
}

json StateRequest(const json&, DriverContext& d) { return {{"ok", true}, {"state", ControllerState(d.app.Game())}}; }

json ElementRequest(const json& request, DriverContext& d) {
  const double z = NumberField(request, "z");
  const auto& elements = d.app.Game().periodicTable.Elements;
  // `z` counts from 1 and the list from 0, so 26 reads index 25. The whole-number and range tests
  // come before the cast that makes it an index.
  if (z != std::floor(z) || z < 1 || z > static_cast<double>(elements.size())) {
    throw RequestError{"z must be an atomic number from 1 to 118"};
  }
  return {{"ok", true}, {"element", ElementState(elements[static_cast<std::size_t>(z) - 1])}};
}

json PrefsRequest(const json&, DriverContext& d) {
  json entries = json::object();
  for (const auto& e : d.app.Prefs().All()) {
    // The kind is sent along so that the number 5 and the text "5" stay distinct for the client.
    entries[e.key] = e.isInt ? json{{"kind", "int"}, {"value", e.intValue}}
                             : json{{"kind", "string"}, {"value", e.stringValue}};
  }
  return {{"ok", true}, {"prefs", entries}};
}

json SoundsRequest(const json&, DriverContext& d) {
  json played = json::array();
  for (const auto& cue : d.app.Audio().TakePlayed()) played.push_back({{"cue", cue.name}, {"volume", cue.volume}});
  return {{"ok", true}, {"sounds", played}};
}

json OpenedRequest(const json&, DriverContext& d) { return {{"ok", true}, {"addresses", d.app.TakeOpened()}}; }

json LogRequest(const json&, DriverContext& d) { return {{"ok", true}, {"lines", d.app.Log().TakeNew()}}; }

json ScreenshotRequest(const json& request, DriverContext& d) {
  const std::string path = StringField(request, "path", true);
  // The store's own files go in as protected, so a screenshot cannot replace them. A refusal here
  // comes as RequestRefused, not as the RequestError thrown elsewhere in these handlers, so
  // whoever calls a handler has to expect both.
  WriteScreenshot(path, d.app.Prefs().Files(), d.frontEnd.screenshot);
  return {{"ok", true}, {"path", path}};
}

json ResizeRequest(const json& request, DriverContext& d) {
  const double width = NumberField(request, "width");
  const double height = NumberField(request, "height");
  // Tested on the doubles, so a fraction or a huge number is refused before the casts to int.
  const auto valid = [](double v) { return v == std::floor(v) && v >= 1 && v <= 16384; };
  if (!valid(width) || !valid(height)) throw RequestError{"width and height must be whole numbers from 1 to 16384"};
  if (!d.frontEnd.resize) throw RequestError{"this front end cannot be resized"};
  d.frontEnd.resize(static_cast<int>(width), static_cast<int>(height));
  // The size is read back from the app and not echoed from the request, so the client sees what
  // took effect.
  return {{"ok", true}, {"width", d.app.ScreenWidth()}, {"height", d.app.ScreenHeight()}};
}

json LayoutRequest(const json&, DriverContext& d) {
  if (!d.frontEnd.layoutCheck) throw RequestError{"this front end has no layout check"};
  json problems = json::array();
  // Nothing found gives an empty list with "ok" true; "ok" says that the check ran, not that the
  // layout is good.
  for (const platform::LayoutProblem& p : d.frontEnd.layoutCheck()) {
    problems.push_back({{"name", p.name}, {"path", p.path}, {"kind", platform::LayoutProblemKindName(p.kind)},
                        {"detail", p.detail}});
  }
  return {{"ok", true}, {"problems", problems}};
}

// Review times live on the calendar: this moves it days (or parts of days) forward.
json ClockRequest(const json& request, DriverContext& d) {
  // Without "days" the clock moves by nothing, so a bare request just reads it. Negative values
  // are refused, so time does not run backwards.
  const double days = NumberField(request, "days", 0.0);
  if (days < 0 || days > 36500) throw RequestError{"days must be between 0 and 36500"};
  platform::WallClock& clock = d.app.Clock();
  clock.MoveForward(days * platform::WallClock::kSecondsPerDay);
  return {{"ok", true},
          {"now", clock.Now()},
          {"day", clock.LocalDay(clock.Now())},
          {"movedDays", clock.MovedBy() / platform::WallClock::kSecondsPerDay}};
}

// Raises the caller's flag and returns normally, so the request still has an answer to send before
// the driver stops.
json QuitRequest(const json&, DriverContext& d) {
  *d.quit = true;
  return {{"ok", true}};
}

// The single list of commands: RequestFor looks names up here and DriverRequests hands it out, so
// a new handler with the shared signature needs just a row.
constexpr std::array kRequests = {
    NamedRequest{"advance", AdvanceRequest},
    NamedRequest{"frames", FramesRequest},
    NamedRequest{"tap", TapRequest},
    NamedRequest{"drag", DragRequest},
    NamedRequest{"type", TypeRequest},
    NamedRequest{"key", KeyRequest},
    NamedRequest{"get", GetRequest},
    NamedRequest{"find", FindRequest},
    NamedRequest{"state", StateRequest},
    NamedRequest{"element", ElementRequest},
    NamedRequest{"prefs", PrefsRequest},
    NamedRequest{"sounds", SoundsRequest},
    NamedRequest{"opened", OpenedRequest},
    NamedRequest{"log", LogRequest},
    NamedRequest{"screenshot", ScreenshotRequest},
    NamedRequest{"resize", ResizeRequest},
    NamedRequest{"layout", LayoutRequest},
    NamedRequest{"clock", ClockRequest},
    NamedRequest{"quit", QuitRequest},
};

}  // namespace

// The span points at a constant with static storage, so it stays valid for the whole run.
std::span<const NamedRequest> DriverRequests() { return kRequests; }

// Finds the handler for "cmd" by exact name and does not call it. A missing or non-text "cmd" is a
// RequestError from StringField, an unknown one is a RequestError here, and the reference returned
// points into the constant table.
const NamedRequest& RequestFor(const json& request) {
  const std::string cmd = StringField(request, "cmd", true);
  const auto found = std::find_if(kRequests.begin(), kRequests.end(), [&](const NamedRequest& r) { return r.cmd == cmd; });
  if (found == kRequests.end()) throw RequestError{"unknown command '" + cmd + "'"};
  return *found;
}

}  // namespace valence::app
