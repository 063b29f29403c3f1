/*
 * Chains a state change to the end of an asynchronous skin reload.
 */
#include "update/states/skin_reload_continuation.h"

#include <utility>

#include "app/context/launcher_context.h"

void ReloadSkinThenChangeState(State* asking, EnterGameStateMaker makeNext) {
  LauncherContext::Instance().ReloadSkinAsync(asking->MakeWeakCallback([asking, makeNext] {
    LauncherContext& context = LauncherContext::Instance();
    // The weak callback covers a destroyed state; this test covers one that is alive but no longer
    // current.
    if (context.currentState.get() != asking) return;
    context.ChangeState(makeNext());
  }));
}
