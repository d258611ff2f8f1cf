#pragma once
// Alt+Enter is the window's: it toggles full screen, and the Enter of it never
// reaches the program, also not when it comes again (held, or reported anew
// after focus moved). Where SDL's own key downs carry Alt, they decide. On
// X11 they do not reliably, and the X server's own Enter presses and releases
// decide instead: which Enter is down there, which of them came with Alt, and
// whether the next Enter key down SDL gives is the window's. A plain state
// machine, so that a test can ask it.
namespace linux_machine {

class AltEnterFilter {
 public:
  struct Verdict {
    bool program_key = true;   // the Enter reaches the program
    bool toggle = false;       // full screen changes now
  };
  enum class Enter { Return = 0, Keypad = 1 };

  // A key down of an Enter as SDL gives it: with Alt, and whether it is an auto-repeat.
  Verdict EnterDown(bool alt, bool repeat);
  void EnterUp() { toggled_ = false; }
  // X11: the server's press (also an auto-repeat's) or release of an Enter, just
  // before the key down SDL makes of it; true when full screen changes now.
  bool X11Enter(Enter which, bool press, bool alt);
  // What is released while another window has the keys is never told.
  void FocusLost();

 private:
  bool toggled_ = false;  // not on X11: an Enter is down as part of an Alt+Enter
  bool x11_ = false;      // the X server's Enter events have been seen
  bool x11_down_[2] = {};
  bool x11_toggled_[2] = {};
  bool x11_taken_ = false;  // the next Enter key down is the window's
};

}  // namespace linux_machine
