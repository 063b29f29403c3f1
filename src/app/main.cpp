/*
 * Windows GUI entry point that returns 0 at once.
 */
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  return 0;
}
