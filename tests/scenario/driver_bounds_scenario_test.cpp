// SPDX-License-Identifier: GPL-3.0-or-later
// What one request line can ask of the driver: every line is answered, and one past the bounds (length,
// nesting, memory) only with an error, the game going on.

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation_driver.h"
#include "app/driver_request_checks.h"
#include "support/driver_harness.h"
#include "support/run_valence.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

// Every line read is answered, in order: a blank one and one past the bounds with an error saying why,
// and the game goes on.
TEST(DriverBounds, EveryLineIsAnsweredAndLinesPastTheBoundsAreRefused) {
  DriverHarness h;
  const auto nested = [](int depth) {  // an object holding arrays, `depth` levels in all
    return R"({"cmd":"state","x":)" + std::string(static_cast<std::size_t>(depth - 1), '[') +
           std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
  };
  const auto padded = [](std::size_t bytes) {  // a valid request of exactly `bytes` bytes
    const std::string head = R"({"cmd":"state","pad":")";
    return head + std::string(bytes - head.size() - 2, 'x') + "\"}";
  };
  const struct {
    std::string line;
    const char* error;  // null: answered ok
  } cases[] = {
      {"", "an empty line is no request"},
      {" \t", "an empty line is no request"},
      {padded(app::kMaxRequestBytes), nullptr},
      {padded(app::kMaxRequestBytes + 1), "at most 1048576 bytes (1 MiB)"},
      {std::string(20u << 20, '{'), "at most 1048576 bytes (1 MiB)"},
      {nested(app::kMaxRequestDepth), nullptr},
      {nested(app::kMaxRequestDepth + 1), "nests at most 32 arrays and objects deep"},
      {R"({"cmd":"state","x":")" + std::string(1000, '[') + R"("})", nullptr},  // brackets in a string
      // Text reaches the game as UTF-8: a lone surrogate has none and is refused; a pair is one character.
      {R"({"cmd":"type","text":"\ud800"})", "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"},
      {R"({"cmd":"type","text":"\ud83d\ude00"})", nullptr},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n" + R"({"cmd":"state"})" + "\n";
  std::istringstream in(input);
  std::ostringstream out;
  app::AutomationDriver driver(h.App(), 1.0f / 60, nullptr);
  EXPECT_EQ(driver.Run(in, out), 0);
  std::istringstream answers(out.str());
  for (const auto& c : cases) {
    std::string answer, next;
    ASSERT_TRUE(std::getline(answers, answer));
    ASSERT_TRUE(std::getline(answers, next));
    const json reply = json::parse(answer);
    const std::string shown = c.line.substr(0, 40);
    if (c.error == nullptr) {
      EXPECT_EQ(reply["ok"], true) << shown << " -> " << answer.substr(0, 200);
    } else {
      EXPECT_EQ(reply["ok"], false) << shown;
      EXPECT_NE(answer.find(c.error), std::string::npos) << shown << " -> " << answer.substr(0, 200);
    }
    EXPECT_EQ(json::parse(next)["ok"], true) << "the request after " << shown;
  }
  std::string extra;
  EXPECT_FALSE(std::getline(answers, extra)) << extra;
}

// A request that runs out of memory is answered with an error, and the next one goes on.
TEST(DriverBounds, RunningOutOfMemoryFailsOnlyThatRequest) {
  DriverHarness h;
  app::AutomationDriver driver(h.App(), 1.0f / 60, nullptr);
  driver.SetLayoutCheck([]() -> std::vector<platform::LayoutProblem> { throw std::bad_alloc(); });
  bool quit = false;
  const std::string refused = driver.Handle(R"({"cmd":"layout"})", &quit);
  EXPECT_EQ(json::parse(refused)["ok"], false);
  EXPECT_NE(refused.find("more memory than could be had"), std::string::npos) << refused;
  EXPECT_EQ(json::parse(driver.Handle(R"({"cmd":"state"})", &quit))["ok"], true);
}

}  // namespace
}  // namespace valence
