#pragma once

#include "audio_io/InputBlockSink.h"
#include "audio_io/ProcessorLink.h"
#include "audio_io/RunnerAttach.h"

// The process's instance runner as the engine holds it: one object, through which the attach
// starts the runner and primes its processing (RunnerAttach), the hand-over writes the input
// blocks into its ring (InputBlockSink) and the service step reads and writes its processor's
// values (ProcessorLink). The engine sits below the application shell and cannot name the
// shell's runner; the shell's audio road implements this for it. The three faces are virtual
// bases, so that a runner may also be put together from separate implementations of them.
class EngineRunner : public virtual RunnerAttach, public virtual InputBlockSink, public virtual ProcessorLink {
public:
    ~EngineRunner() override = default;
};
