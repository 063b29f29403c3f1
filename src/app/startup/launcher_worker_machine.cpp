/*
 * Turns the worker's steps into calls on the launcher context and the download manager, keeping no
 * state but the context reference. StartLauncherPass enters a prepare state, which
 * UpdateCurrentState then advances one OnUpdate per call.
 */
#include "app/startup/launcher_worker_machine.h"

#include "app/context/launcher_context.h"
#include "update/download/download_manager.h"

void LauncherWorkerMachine::ResetOnWorkerStart() { context_.ResetVersionState(); }

bool LauncherWorkerMachine::UpdateMachineStarted() { return context_.updateMachineStarted; }

void LauncherWorkerMachine::SetUpdateMachineStarted(bool started) { context_.updateMachineStarted = started; }

void LauncherWorkerMachine::StartLauncherPass() { context_.ChangeState(context_.MakePrepareState(kLauncherPass)); }

void LauncherWorkerMachine::UpdateCurrentState() {
  if (context_.currentState) context_.currentState->OnUpdate();
}

void LauncherWorkerMachine::UpdatePreDownloadState() {
  // The pre-download state is separate from the current one and may be null, which makes this a
  // no-op.
  if (context_.preDownloadState) context_.preDownloadState->OnUpdate();
}

void LauncherWorkerMachine::PumpTransfers() { DownloadManager::Instance().Pump(); }

void LauncherWorkerMachine::StopAllOnWorkerEnd() { context_.StopAll(); }
