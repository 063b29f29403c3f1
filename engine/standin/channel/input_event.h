#pragma once
// Page input on its way from the browser process to the render process (MessageType::kInput).

#include <cstdint>
#include <string>

namespace standin {

enum class InputKind : int64_t { kMove = 0, kLeave = 1, kClick = 2, kWheel = 3, kKey = 4, kFocus = 5, kCaptureLost = 6 };

struct InputEvent {
  InputKind kind = InputKind::kMove;
  int64_t x = 0;
  int64_t y = 0;
  int64_t modifiers = 0;
  // kClick: button, mouse-up flag, click count. kWheel: delta x, delta y. kKey: key event type,
  // windows key code, system key flag. kFocus: focus flag.
  int64_t a = 0;
  int64_t b = 0;
  int64_t c = 0;

  std::string Encode() const;
  // False for a payload that is no input event.
  bool Decode(const std::string& payload);
};

}  // namespace standin
