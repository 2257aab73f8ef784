#pragma once
// A deadline for one database call that would otherwise wait without an end: while a TVigiaPrazo lives,
// a watcher thread shared by every session of the process runs aAoExpirar once aSegundos have passed
// (cancelling the call, or cutting the connection under it), and the call fails. The action runs under
// the watcher's lock, so the owner cannot disarm and move on to another call while it is on its way.
#include <cstdint>
#include <functional>

class TVigiaPrazo {
 public:
  // aSegundos 0 or less: not armed.
  TVigiaPrazo(int aSegundos, std::function<void()> aAoExpirar);
  ~TVigiaPrazo();
  TVigiaPrazo(const TVigiaPrazo&) = delete;
  TVigiaPrazo& operator=(const TVigiaPrazo&) = delete;

  // Whether the deadline passed and the action ran.
  bool IsExpirou() const;

 private:
  std::uint64_t FId = 0;  // 0: not armed
};
