// The host's own calls, by the names its one channel of calls gives them
// (call_observer.h, CallObserver::host) and the trace writes: written once,
// for the host that tells them and whoever tells them apart.
#pragma once

#include <cstring>

namespace standin {

namespace host_call {
inline constexpr char scriptRegister[] = "scriptRegister";
inline constexpr char scriptUnregister[] = "scriptUnregister";
inline constexpr char keyboardHandlerRegister[] = "keyboardHandlerRegister";
inline constexpr char keyboardHandlerUnregister[] = "keyboardHandlerUnregister";
inline constexpr char scriptMain[] = "scriptMain";           // the host starts the script main
inline constexpr char scriptWait[] = "scriptWait";           // with its milliseconds
inline constexpr char worldGetAllPeds[] = "worldGetAllPeds"; // with its capacity
} // namespace host_call

// Whether the host call named `name` is `call` (one of host_call's).
inline bool isHostCall(const char* name, const char* call) { return std::strcmp(name, call) == 0; }

} // namespace standin
