// Every distinct call the report page shows, once: each call's words
// (call_words.h) under an id, the ids given in the order the calls were
// first added, and the natives in the order of their first call. A frame's
// calls are then a list of ids.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sim/report/json_text.h"
#include "standin/catalogue.h"

namespace sim {

class CallTable {
  public:
    CallTable();
    CallTable(const CallTable&) = delete; // the set's hash and equality point back at the table
    CallTable& operator=(const CallTable&) = delete;

    // The id of the call packed in words[0, count), added when it is new.
    std::uint32_t add(const std::uint64_t* words, std::size_t count);
    std::uint32_t size() const { return static_cast<std::uint32_t>(at_.size()); }

    // [[label, slots, result kind, game name, hash], ...]: the natives of
    // the calls, in the order of their first call (the host's own with a
    // null hash).
    Json nativesJson() const;
    // [[native, [arguments], result?], ...] by id, native the place in the
    // natives; from id from on.
    Json callsJson(std::uint32_t from = 0) const;
    // The names the module asked the game to hash, by hash.
    std::map<std::uint32_t, std::string> hashNames() const;

  private:
    struct Hash {
        const CallTable* table;
        std::size_t operator()(std::uint32_t id) const;
    };
    struct Equal {
        const CallTable* table;
        bool operator()(std::uint32_t a, std::uint32_t b) const;
    };
    std::size_t end(std::uint32_t id) const { return id + 1 < at_.size() ? at_[id + 1] : words_.size(); }

    // Every call's words, one after the other, and where each starts.
    std::vector<std::uint64_t> words_;
    std::vector<std::uint32_t> at_;
    std::unordered_set<std::uint32_t, Hash, Equal> ids_;
    std::vector<const standin::NativeInfo*> natives_;
    std::unordered_map<const standin::NativeInfo*, std::size_t> nativePlace_;
};

} // namespace sim
