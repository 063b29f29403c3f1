// The floor for the launcher's idle CPU: a program that does nothing but wait 2 ms in a loop,
// as the worker thread's tick does when there is nothing to drive.
#include <windows.h>

int main() {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  for (;;) WaitForSingleObject(never, 2);
}
