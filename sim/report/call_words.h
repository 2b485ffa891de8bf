// A call of the module packed into a few 64-bit words, as the report page's
// call log keeps and compares it, and unpacked as the page shows it. The
// words say what the call is, not where it was made: first the native (the
// address of its catalogue entry), then each slot by its kind (a number as
// it is; a text as its length and its bytes, eight to a word; an
// out-parameter as the value it held before the call in the high half and
// after it in the low; the speech record as its line and its seven other
// words), then the result (three words for a vector). A plain native's call
// is its native, its slots and its result as they are.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/report/json_text.h"
#include "standin/catalogue.h"
#include "standin/game.h"

namespace sim {

// The host calls the module makes, packed as natives of their own:
// scriptWait with its milliseconds, worldGetAllPeds with its capacity and
// the number of peds it wrote.
extern const standin::NativeInfo scriptWaitCall, worldGetAllPedsCall;

class CallPacker {
  public:
    explicit CallPacker(const standin::Game& game) : game_(game) {}

    // Before the game answers: what the out-parameters hold.
    void before(const standin::NativeInfo& info, const std::uint64_t* slots);
    // Appends the call's words.
    void pack(const standin::NativeInfo& info, const std::uint64_t* slots, const std::uint64_t* result,
              std::vector<std::uint64_t>& words) const;

  private:
    const standin::Game& game_;
    std::array<std::uint32_t, 32> outBefore_{};
};

// The native of the call packed at words.
inline const standin::NativeInfo& packedNative(const std::uint64_t* words) {
    return *reinterpret_cast<const standin::NativeInfo*>(words[0]);
}

// The call packed at words as the page shows it: [native, [arguments],
// result] (no result where the native has none), native being the number
// the caller gives it.
Json unpackCall(const std::uint64_t* words, std::size_t native);

// The native's kind of result as the page names it: "i", "b", "f", "p", "v"
// or "" for none.
const char* resultKindName(standin::ResultKind kind);

// For a call packed at words that asks the game to hash a name (its native's
// role HashName): the name and the hash the game answered; false for any
// other call.
bool hashAsked(const std::uint64_t* words, std::uint32_t& hash, std::string& name);

} // namespace sim
