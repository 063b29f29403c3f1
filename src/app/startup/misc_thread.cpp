/*
 * Drives the update machine on thread 1: Init resets it before posting the repeating tick, and
 * Cleanup stops its work before the thread unregisters.
 */
#include "app/startup/misc_thread.h"

#include "runtime/thread_registry.h"

MiscThread::MiscThread(WorkerMachine& machine) : nbase::FrameworkThread("MiscThread"), machine_(machine) {}

// Stops here, while the thread can still reach this class's Cleanup and machine_.
MiscThread::~MiscThread() { Stop(); }

void MiscThread::Init() {
  nbase::ThreadRegistry::Instance().RegisterCurrentThread(kThreadId);
  machine_.ResetOnWorkerStart();
  machine_.SetUpdateMachineStarted(false);
  nbase::PostRepeatingTask(kThreadId, MakeWeakCallback([this] { OnTick(); }), kTickDelay, -1);
}

void MiscThread::OnTick() {
  if (!machine_.UpdateMachineStarted()) {
    machine_.SetUpdateMachineStarted(true);
    machine_.StartLauncherPass();
  }
  machine_.UpdateCurrentState();
  machine_.UpdatePreDownloadState();
  machine_.PumpTransfers();
}

void MiscThread::Cleanup() {
  machine_.StopAllOnWorkerEnd();
  nbase::ThreadRegistry::Instance().UnregisterCurrentThread();
}
