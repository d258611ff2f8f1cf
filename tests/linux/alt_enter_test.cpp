/*
 * Plays short sequences of Enter presses, repeats, releases and focus losses into an
 * AltEnterFilter and compares what each one came to with a list of expected words. Each table row
 * is a scenario whose steps run in order through one filter, so a later answer depends on the
 * earlier steps. Apply turns a step into the matching filter call and its result into a word.
 */
#include "platform/linux/alt_enter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using linux_machine::AltEnterFilter;
using Enter = AltEnterFilter::Enter;

// One thing that reaches the window, and what it must come to: "program" (the
// Enter is the program's key), "window" (swallowed), "toggle" (swallowed, and
// full screen changes), "-" (nothing: a release, or a lost focus).
struct Step {
  enum Kind { Down, DownRepeat, Up, X11Press, X11Release, FocusLost } kind;
  bool alt = false;
  // Read only by the X11 steps; EnterDown is not told which Enter it was.
  Enter which = Enter::Return;
};

std::string Apply(AltEnterFilter& filter, const Step& step) {
  switch (step.kind) {
    case Step::Down:
    case Step::DownRepeat: {
      // The repeat flag alone does not decide: after Alt+Enter, a plain Down with no Up between
      // still has to give "window".
      const auto verdict = filter.EnterDown(step.alt, step.kind == Step::DownRepeat);
      // No row expects "program+toggle", so a verdict claiming both fails instead of passing as
      // "program".
      if (verdict.program_key) return verdict.toggle ? "program+toggle" : "program";
      return verdict.toggle ? "toggle" : "window";
    }
    case Step::Up:
      filter.EnterUp();
      return "-";
    case Step::X11Press:
    case Step::X11Release:
      // X11Enter reports only a toggle; whether the key is swallowed shows in the Down that
      // follows, as in "toggle", "window".
      return filter.X11Enter(step.which, step.kind == Step::X11Press, step.alt) ? "toggle" : "-";
    case Step::FocusLost:
      filter.FocusLost();
      return "-";
  }
  return "?";
}

TEST(AltEnterFilter, AltEnterIsTheWindowsOnceAndTheProgramsEnterOtherwise) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> want;
  } cases[] = {
      {"a plain Enter", {{Step::Down}, {Step::Up}}, {"program", "-"}},
      {"Alt+Enter", {{Step::Down, true}, {Step::Up}}, {"toggle", "-"}},
      {"held after Alt+Enter, Alt let go", {{Step::Down, true}, {Step::DownRepeat}, {Step::Down}},
       {"toggle", "window", "window"}},
      {"Enter again once released", {{Step::Down, true}, {Step::Up}, {Step::Down}}, {"toggle", "-", "program"}},
      {"a repeat with Alt toggles nothing", {{Step::DownRepeat, true}}, {"window"}},
      {"X11: Alt+Enter from the server's press",
       {{Step::X11Press, true}, {Step::Down}, {Step::X11Release}, {Step::X11Press}, {Step::Down}},
       {"toggle", "window", "-", "-", "program"}},
      {"X11: SDL's Alt alone decides nothing", {{Step::X11Press}, {Step::Down, true}}, {"-", "program"}},
      {"X11: held after Alt+Enter",
       {{Step::X11Press, true}, {Step::Down}, {Step::X11Press}, {Step::DownRepeat}},
       {"toggle", "window", "-", "window"}},
      {"X11: focus lost while held",
       {{Step::X11Press, true}, {Step::Down}, {Step::FocusLost}, {Step::X11Press}, {Step::Down}},
       {"toggle", "window", "-", "-", "program"}},
      {"X11: the keypad's Enter is its own key",
       {{Step::X11Press, true, Enter::Return}, {Step::Down}, {Step::X11Press, false, Enter::Keypad}, {Step::Down}},
       {"toggle", "window", "-", "program"}},
  };
  for (const auto& c : cases) {
    // A fresh filter for each row, since some rows end with Enter still held.
    AltEnterFilter filter;
    std::vector<std::string> got;
    for (const Step& step : c.steps) got.push_back(Apply(filter, step));
    // Comparing whole lists shows every step's outcome when one differs.
    EXPECT_EQ(got, c.want) << c.name;
  }
}

}  // namespace
