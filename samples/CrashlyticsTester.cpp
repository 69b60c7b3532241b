#include "samples/CrashlyticsTester.h"

#include "engine/Log.h"

void CrashlyticsTester::Start() { updatesBeforeException = 0; }

void CrashlyticsTester::Update() {
  --updatesBeforeException;
  if (updatesBeforeException < 0) {
    updatesBeforeException = 60;
    ++exceptionsRaised;
    // A non-fatal error goes to the log, where the crash reporter collects what it reports.
    engine::Log::Error(std::string("Non-fatal exception: ") + kMessage);
  }
}
