// The one channel through which the module's calls are observed: the host
// tells its call record (call_record.h) and its observer of each call, the
// same way. The simulator's observers of a run (sim/observe/run_observer.h)
// are observers of this channel; so are a test's hooks and the benchmarks'
// counters. ms is the game time since the host's reset, of the frame the
// call is made in.
#pragma once

#include <cstdint>

#include "standin/catalogue.h"

namespace standin {

class CallObserver {
  public:
    virtual ~CallObserver() = default;

    // A native call before the game answers it: its slots as the module
    // pushed them (out-parameters still hold what the module passed).
    virtual void nativeBefore(const NativeInfo&, const std::uint64_t* /*slots*/) {}
    // Which calls nativeBefore hears: every call (the default), only the
    // calls of natives with an out-parameter, or none. Honoured by a list of
    // observers (ObserverList); the host tells its one observer of every call.
    enum class Before { Every, OutParameters, None };
    virtual Before hearsBefore() const { return Before::Every; }
    // The call after the game answered it: its slots and its result.
    virtual void native(std::uint64_t /*ms*/, const NativeInfo&, const std::uint64_t* /*slots*/,
                        const std::uint64_t* /*result*/) {}
    // Whether native() hears the calls of this native of the catalogue
    // (asked once, as the observer joins a list); every one by default.
    virtual bool hearsNative(const NativeInfo&) const { return true; }
    // A host call, after it: the registrations, a start of the script main,
    // scriptWait with its milliseconds, worldGetAllPeds with its capacity
    // (the value is 0 where the call has none).
    virtual void host(std::uint64_t /*ms*/, const char* /*name*/, std::uint32_t /*value*/) {}
    // The end of a frame, after the world's own end of frame.
    virtual void frameEnd(int /*frame*/, std::uint64_t /*ms*/) {}
};

} // namespace standin
