#pragma once

namespace testing_support {

// Starts GDI+ for the test program the first time it is called; it stays up until the process
// ends (GDI+ objects in static tables may outlive every test).
void EnsureGdiplus();

}  // namespace testing_support
