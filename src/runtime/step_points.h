#pragma once

// Named points inside work that the end of the process must not spoil: the steps of an update's
// apply, the write of a patched file. A test stops a process of its own at one of them, exactly
// there, to check that the next start loses nothing and leaves nothing behind. The end of the UI
// loop passes one too, naming what ended it. Without an observer a point costs one atomic load.

namespace nbase {

// Called with the point's name on the thread that reached it.
using StepObserver = void (*)(const char* step);

// One observer for the process; nullptr removes it.
void SetStepObserver(StepObserver observer);
// Tells the observer, when there is one, that `step` has been reached.
void PassStep(const char* step);

}  // namespace nbase
