#pragma once

namespace testing_support {

// The launcher's own faces for the skin's "system" and "button" fonts, as the launcher has them
// from its first start: the CJK sans files the build made, given to this process from memory.
// Call before the resource manager starts (or reloads); StopUsingLauncherFonts gives the
// pseudo-faces back to the fallback face for the tests that follow.
void UseLauncherFonts();
void StopUsingLauncherFonts();

// A fixture whose windows use the launcher's own faces: texts are measured and shown as a player
// sees them.
template <typename Fixture>
class WithLauncherFonts : public Fixture {
 protected:
  void SetUp() override {
    UseLauncherFonts();
    Fixture::SetUp();
  }
  void TearDown() override {
    Fixture::TearDown();
    StopUsingLauncherFonts();
  }
};

}  // namespace testing_support
