#pragma once
// What a run of the simulated PC records: each kind of event kept in the
// record, handed on as it happens or dropped, as the run's output says, and
// every event also on the timeline (see RunnerUsage for the lines).
#include <string>

#include "platform/machine.h"
#include "platform/sim/sim_pc.h"

namespace sim {

class SimRecorder {
 public:
  SimRecorder(const SimOutput& output, SimRecord& record) : output_(output), record_(record) {}

  void DrawCall(const ::DrawCall& call);
  void DosCall(const ::DosCall& call);
  void SpeakerOn(uint16_t frequency_hz, uint16_t divisor);
  void SpeakerOff();
  void Delay(uint16_t ms);
  // A key event on the timeline: "read N", "press C S", "click X,Y -> K", ...
  void Key(const std::string& line);
  // The screen at a key read.
  void KeyReadScreen(const Screen& screen);

 private:
  bool Wanted(const SimSink<std::string>& sink) const;
  void Event(const SimSink<std::string>& sink, std::vector<std::string>& kept,
             const std::string& timeline_kind, std::string line);

  const SimOutput& output_;
  SimRecord& record_;
};

}  // namespace sim
