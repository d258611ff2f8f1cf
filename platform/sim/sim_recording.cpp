/*
 * Turns what a simulated run does into text lines and sends each line to one of three places: the
 * receiver set in its sink, the record, or nowhere. The drawing, DOS and sound calls first ask
 * whether their log or the timeline wants the event, so unwanted ones cost no formatting. The line
 * then goes to the timeline with its kind in front, and to its own log without it. Key events
 * exist only on the timeline, and screens only in their own sink.
 */
#include "platform/sim/sim_recording.h"

#include "platform/hosted/short_text.h"

namespace sim {

namespace {

// One event of a kind: kept, handed on or dropped, as the run's output says.
void Record(const SimSink<std::string>& sink, std::vector<std::string>& kept, std::string line) {
  // `drop` wins even when a receiver is set.
  if (sink.drop) return;
  if (sink.to)
    sink.to(line);
  else
    kept.push_back(std::move(line));
}

std::string EscapedText(const ShortString& text) {
  std::string out;
  for (uint8_t i = 0; i < text.length; ++i) {
    // Unsigned, because a negative char would index before the start of the hex table below.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      // Control and high bytes become two hex digits, so a text stays on one line: byte 10 is
      // written as \x0A.
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// Whether an event of this kind is wanted at all, in its own log or the timeline.
bool SimRecorder::Wanted(const SimSink<std::string>& sink) const {
  return !sink.drop || !output_.timeline.drop;
}

void SimRecorder::Event(const SimSink<std::string>& sink, std::vector<std::string>& kept,
                        const std::string& timeline_kind, std::string line) {
  // The timeline comes first because the next call moves `line` away.
  Record(output_.timeline, record_.timeline, timeline_kind + " " + line);
  Record(sink, kept, std::move(line));
}

void SimRecorder::DrawCall(const ::DrawCall& call) {
  if (!Wanted(output_.draws)) return;
  std::string line;
  switch (call.kind) {
    case DrawKind::Line:
    case DrawKind::Bar:
      line = (call.kind == DrawKind::Line ? "line " : "bar ") + std::to_string(call.x1) + " " +
             std::to_string(call.y1) + " " + std::to_string(call.x2) + " " +
             std::to_string(call.y2) + " " + std::to_string(call.colour);
      break;
    case DrawKind::Text:
      // Only the first corner is used here, and `text` must point to a string.
      line = "text " + std::to_string(call.x1) + " " + std::to_string(call.y1) + " " +
             std::to_string(call.colour) + " \"" + EscapedText(*call.text) + "\"";
      break;
  }
  Event(output_.draws, record_.draws, "draw", std::move(line));
}

void SimRecorder::DosCall(const ::DosCall& call) {
  if (!Wanted(output_.dos)) return;
  using hosted::ToStd;
  std::string line;
  switch (call.service) {
    case DosService::DiskSize:
      line = "size " + std::to_string(call.drive) + " -> " + std::to_string(call.result);
      break;
    case DosService::DiskFree:
      line = "free " + std::to_string(call.drive) + " -> " + std::to_string(call.result);
      break;
    case DosService::ChangeDirectory:
      line = "chdir " + ToStd(*call.text) + " -> " + std::to_string(call.result);
      break;
    case DosService::CurrentDirectory:
      line = "getdir -> " + ToStd(*call.text);
      break;
  }
  Event(output_.dos, record_.dos, "dos", std::move(line));
}

void SimRecorder::SpeakerOn(uint16_t frequency_hz, uint16_t divisor) {
  if (!Wanted(output_.sound)) return;
  const std::string line = "on " + std::to_string(frequency_hz);
  // Event is not used because the two lines differ: 440 and 2711 give "sound on 440 2711" on the
  // timeline but "on 440" in the sound log.
  Record(output_.timeline, record_.timeline, "sound " + line + " " + std::to_string(divisor));
  Record(output_.sound, record_.sound, line);
}

void SimRecorder::SpeakerOff() {
  if (Wanted(output_.sound)) Event(output_.sound, record_.sound, "sound", "off");
}

void SimRecorder::Delay(uint16_t ms) {
  if (Wanted(output_.sound)) Event(output_.sound, record_.sound, "sound", "delay " + std::to_string(ms));
}

void SimRecorder::Key(const std::string& line) {
  Record(output_.timeline, record_.timeline, "key " + line);
}

void SimRecorder::KeyReadScreen(const Screen& screen) {
  const SimSink<Screen>& sink = output_.screens;
  if (sink.drop) return;
  if (sink.to)
    sink.to(screen);
  else
    record_.screens.push_back(screen);
}

}  // namespace sim
