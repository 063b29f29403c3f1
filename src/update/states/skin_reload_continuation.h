#pragma once

// A launcher pass that replaced or deleted the skin archive has thread 0 reload the skin before
// it moves on. The move comes back to thread 1 afterwards, when the pass may no longer be the one
// running: the player may have started another meanwhile.

#include "update/states/state.h"
#include "update/states/state_makers.h"

// Reloads the skin, then, on thread 1, makes makeNext's state current, but only while `asking`
// is still the current state; otherwise the state that replaced it is left alone.
void ReloadSkinThenChangeState(State* asking, EnterGameStateMaker makeNext);
