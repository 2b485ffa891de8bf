#include "sim/report/call_log.h"

#include <algorithm>

#include "sim/report/call_edits.h"
#include "sim/report/call_words.h"
#include "standin/host_calls.h"

namespace sim {

void CallLog::host(std::uint64_t ms, const char* name, std::uint32_t value) {
    const bool wait = standin::isHostCall(name, standin::host_call::scriptWait);
    if (!wait && !standin::isHostCall(name, standin::host_call::worldGetAllPeds))
        return;
    // The stand-in host writes the peds it has, up to the capacity.
    const std::uint64_t count = std::min<std::uint64_t>(game_.peds.size(), value);
    const std::uint64_t slots[1] = {value};
    const std::uint64_t result[3] = {wait ? 0 : count, 0, 0};
    native(ms, wait ? scriptWaitCall : worldGetAllPedsCall, slots, result);
}

void CallLog::frameEnd(int frame, std::uint64_t ms, bool eventful) {
    if (frame_.calls() == 0)
        return; // no calls: the script waits
    Entry* last = entries_.empty() ? nullptr : &entries_.back();
    const bool follows = last != nullptr && lastFrame_ == frame - 1;
    if (follows && last->kept && frame_.same() && (last->span == 0 || frame_.clocks() == runClocks_)) {
        // One more frame like the kept one: the entry holds it too.
        if (last->span == 0) {
            runClocks_ = frame_.clocks();
            last->clocksAt = static_cast<std::uint32_t>(entryClocks_.size());
            last->clocks = static_cast<std::uint32_t>(runClocks_.size());
            entryClocks_.insert(entryClocks_.end(), runClocks_.begin(), runClocks_.end());
        }
        last->span = ms - lastStart_;
    } else if (budget_.allows(ms) || eventful) {
        keep(ms);
    } else if (follows && !last->kept) {
        // Its calls are not kept, nor were those of the frame before.
        last->span = ms - lastStart_;
    } else {
        Entry passed;
        passed.ms = ms - lastStart_;
        passed.kept = false;
        entries_.push_back(passed);
        lastStart_ = ms;
    }
    lastFrame_ = frame;
    frame_.next();
}

void CallLog::keep(std::uint64_t ms) {
    // What the page takes for it: the entry of frames not kept before it
    // (which ends here), its own entry and the calls new to the table.
    std::size_t bytes =
        !entries_.empty() && !entries_.back().kept ? entryJson(entries_.back()).dump().size() : 0;
    const std::uint32_t known = table_.size();
    before_ = frame_.ids();
    frame_.keep(ms, table_);
    Entry entry;
    entry.ms = ms - lastStart_;
    entry.editsAt = static_cast<std::uint32_t>(edits_.size());
    appendEdits(before_, frame_.ids(), unseen_, edits_);
    entry.edits = static_cast<std::uint32_t>(edits_.size() - entry.editsAt);
    entries_.push_back(entry);
    lastStart_ = ms;
    bytes += entryJson(entry).dump().size() + table_.callsJson(known).dump().size();
    budget_.spend(bytes);
}

Json CallLog::entryJson(const Entry& e) const {
    if (!e.kept)
        return e.span != 0 ? Json::array({e.ms, nullptr, e.span}) : Json::array({e.ms, nullptr});
    Json entry = Json::array({e.ms, Json(std::vector<std::int32_t>(edits_.begin() + e.editsAt,
                                                                   edits_.begin() + e.editsAt + e.edits))});
    if (e.span != 0 || e.clocks != 0)
        entry.push_back(e.span);
    if (e.clocks != 0)
        entry.push_back(std::vector<std::uint32_t>(entryClocks_.begin() + e.clocksAt,
                                                   entryClocks_.begin() + e.clocksAt + e.clocks));
    return entry;
}

Json CallLog::toJson() const {
    Json frames = Json::array();
    for (const Entry& e : entries_)
        frames.push_back(entryJson(e));
    return Json{{"natives", table_.nativesJson()}, {"calls", table_.callsJson()}, {"frames", frames}};
}

} // namespace sim
