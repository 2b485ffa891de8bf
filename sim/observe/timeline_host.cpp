// The host's own calls on the timeline: a wait ends the pass or pauses the
// script (and the camp's preparation is told once the pass has made it),
// DllMain's registrations and the starts of the script main are told.
#include "sim/observe/timeline.h"
#include "standin/host_calls.h"

namespace sim {

namespace call = standin::host_call;

void Timeline::host(std::uint64_t ms, const char* name, std::uint32_t value) {
    if (standin::isHostCall(name, call::scriptWait))
        wait(ms, value);
    else
        hostCall(ms, name);
}

void Timeline::hostCall(std::uint64_t ms, const char* name) {
    static const struct {
        const char* name;
        const char* words;
    } told[] = {
        {call::scriptRegister, "DllMain: the module registers its script main"},
        {call::keyboardHandlerRegister, "DllMain: the module registers its keyboard handler"},
        {call::scriptUnregister, "DllMain: the module unregisters its script main"},
        {call::keyboardHandlerUnregister, "DllMain: the module unregisters its keyboard handler"},
        {call::scriptMain, "the host starts the script main"},
    };
    if (standin::isHostCall(name, call::scriptMain)) {
        // A script dropped in the middle of a pass never ends it.
        passHorses_.clear();
        passMembers_ = 0;
        passHasBorrowed_ = false;
        passPreparationTold_ = false;
        passCamp_.clear();
        pausedUntil_ = 0;
    }
    for (const auto& entry : told) {
        if (standin::isHostCall(name, entry.name)) {
            say(ms, entry.words);
            return;
        }
    }
}

void Timeline::wait(std::uint64_t ms, std::uint32_t waitMs) {
    // The preparation never waits, and every wait of a pass but the camp's
    // settle wait comes after it: once it has run, a wait means it is
    // complete, and it is told at its time, not when the pass ends.
    if (!passPreparationTold_ && (waitMs == 0 || !passHorses_.empty() || passMembers_ != 0)) {
        tellPreparation(ms);
        passPreparationTold_ = true;
    }
    if (waitMs > 0) {
        say(ms, "the script waits " + std::to_string(waitMs) + " ms");
        pausedUntil_ = ms + waitMs;
        pausedFor_ = waitMs;
        return;
    }
    // A pass ended.
    if (reasons_.passEnd()) {
        say(ms, "the send-home prompt does nothing: no camp is known yet, as no story mission has placed it "
                "(see Camps in the scenario reference)");
    }
    if (!passHasBorrowed_ && lastBorrowed_ != 0) {
        say(ms, names_.ped(lastBorrowed_) + " is forgotten: no borrowed horse");
        lastBorrowed_ = 0;
    }
    passHorses_.clear();
    passMembers_ = 0;
    passHasBorrowed_ = false;
    passMount_ = -1;
    passPreparationTold_ = false;
    passCamp_.clear();
}

void Timeline::tellPreparation(std::uint64_t ms) {
    if (passHorses_.size() != lastHorses_.size() || passHorses_ != lastHorses_ ||
        passMembers_ != lastMembers_) {
        if (!passHorses_.empty() || passMembers_ != 0) {
            std::string horses;
            for (std::int32_t h : passHorses_)
                horses += (horses.empty() ? "" : ", ") + names_.ped(h);
            say(ms, "camp prepared: " + std::to_string(passHorses_.size()) + " gang horse(s)" +
                        (horses.empty() ? "" : " (" + horses + ")") + ", " + std::to_string(passMembers_) +
                        " gang member(s)");
        } else {
            say(ms, "camp preparation stops");
        }
        lastHorses_ = passHorses_;
        lastMembers_ = passMembers_;
    }
}

} // namespace sim
