/*
 * Packs an input event into seven integers and unpacks it again; both directions must keep the
 * same field order.
 */
#include "standin/channel/input_event.h"

#include "standin/channel/channel.h"

namespace standin {

std::string InputEvent::Encode() const {
  return Writer().Int(static_cast<int64_t>(kind)).Int(x).Int(y).Int(modifiers).Int(a).Int(b).Int(c).bytes();
}

bool InputEvent::Decode(const std::string& payload) {
  Reader reader(payload);
  int64_t rawKind = 0;
  if (!reader.Int(rawKind) || !reader.Int(x) || !reader.Int(y) || !reader.Int(modifiers) || !reader.Int(a) ||
      !reader.Int(b) || !reader.Int(c)) {
    return false;
  }
  // The last enumerator is the upper bound, so a kind added after it must move this check. On
  // failure `kind` keeps its value, though the other fields may already be overwritten.
  if (rawKind < 0 || rawKind > static_cast<int64_t>(InputKind::kCaptureLost)) return false;
  kind = static_cast<InputKind>(rawKind);
  return true;
}

}  // namespace standin
