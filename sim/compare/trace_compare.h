// Two traces of the module's calls (JSON Lines, as `run --trace` writes
// them) compared call by call: where they first part, and whether the module
// called something else there or the game answered the same call otherwise
// (then the two runs had different worlds: other scenarios, or other
// settings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// A line that is not a call of a trace: FILE:LINE: why.
struct TraceReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TraceComparison {
    enum class Kind {
        Same,        // every call the same, and as many
        ModuleCalls, // the module makes another call (or another argument) first
        GameAnswers, // the same call, answered otherwise by the game
        OneEnds,     // one trace ends where the other goes on
    };
    Kind kind = Kind::Same;
    std::size_t sameCalls = 0; // calls alike before the first difference (all of them when Same)
    int frame = 0;             // of the first difference (or of the last call, when Same)
    std::uint64_t ms = 0;
    std::vector<std::string> before;         // the last alike calls, in words, oldest first
    std::vector<std::string> afterA, afterB; // each trace's calls from the difference on, in words
};

// Handles by the names a scenario gives them, for telling calls in words.
using HandleNames = std::map<std::int32_t, std::string>;

// Reads both traces to their first difference (or their ends); context is
// how many calls are kept before it and told after it. nameA and nameB name
// the traces in errors. Calls are told with the handles' names, and hashes by
// the names the module asked the game to hash earlier in the traces.
TraceComparison compareTraces(std::istream& a, const std::string& nameA, std::istream& b,
                              const std::string& nameB, const HandleNames& handles = {},
                              std::size_t context = 4);

// The lines of a printed timeline ("MM:SS.mmm  words") from fromMs to toMs.
std::vector<std::string> timelineAround(const std::string& timeline, std::uint64_t fromMs,
                                        std::uint64_t toMs);

} // namespace sim
