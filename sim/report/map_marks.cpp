#include "sim/report/map_marks.h"

#include <cstring>
#include <utility>

#include "sim/observe/names.h"

namespace sim {

CallMark callMark(const standin::NativeInfo& info) {
    using standin::Role;
    static constexpr std::pair<Role, CallMark> marks[] = {
        {Role::Speak, CallMark::said},
        {Role::FindGrazingPoint, CallMark::camp},
        {Role::TaskWalk, CallMark::sentHome},
        {Role::PutPed, CallMark::putDown},
        {Role::TaskGrazeAtPoint, CallMark::grazingAtPoint},
        {Role::TaskGrazeInPlace, CallMark::grazing},
        {Role::TaskFlee, CallMark::spurred},
    };
    for (const auto& [role, mark] : marks) {
        if (role == info.role)
            return mark;
    }
    return CallMark::none;
}

bool MapMarks::mark(std::uint64_t ms, const char* kind, std::int32_t handle, const std::string& text) {
    const std::optional<std::size_t> holder = actors_->holderOf(handle);
    const standin::PedState* ped = game_->peds.get(handle);
    const ActorTracks::Actor* actor = holder ? &actors_->actor(*holder) : nullptr;
    // A ped gone from the world is marked where it was last seen.
    if (ped == nullptr && (actor == nullptr || !actor->seen))
        return false;
    const standin::Vec3 at = ped != nullptr ? ped->position : actor->at;
    marks_.push_back(Json::array({ms, kind, holder ? static_cast<long long>(*holder) : -1LL,
                                  shortestFloat(at.x), shortestFloat(at.y), shortestFloat(at.z), text}));
    return true;
}

bool MapMarks::event(std::uint64_t ms, const ScenarioEvent& e) {
    const std::int32_t player = game_->playerPed;
    switch (e.action) {
    case Action::Mount:
        return mark(ms, e.text.empty() ? "dismount" : "mount", player, e.text);
    case Action::Prompt:
        return mark(ms, "prompt", player, e.text);
    case Action::Whistle:
        return mark(ms, "whistle", player, "");
    default:
        return false;
    }
}

bool MapMarks::call(std::uint64_t ms, CallMark kind, const std::uint64_t* slots) {
    const std::int32_t handle = standin::i32(slots[0]);
    switch (kind) {
    case CallMark::none:
        return false;
    case CallMark::said: {
        const char* text = spokenLine(slots[1]);
        return mark(ms, "said", handle, text ? text : "");
    }
    case CallMark::camp: {
        // The camp position the module uses, as it asks for the grazing point
        // around it: the same words as the last camp's are the same camp.
        if (!camps_.empty() && std::memcmp(lastCamp_, slots, sizeof lastCamp_) == 0)
            return false;
        std::memcpy(lastCamp_, slots, sizeof lastCamp_);
        const Json at = position3(standin::slotFloat(slots[0]), standin::slotFloat(slots[1]),
                                  standin::slotFloat(slots[2]));
        if (camps_.empty() || camps_.back()[1] != at[0] || camps_.back()[2] != at[1] ||
            camps_.back()[3] != at[2])
            camps_.push_back(Json::array({ms, at[0], at[1], at[2]}));
        return false;
    }
    case CallMark::sentHome:
        return mark(ms, "sent_home", handle, "");
    case CallMark::putDown:
        return mark(ms, "put_down", handle, "");
    case CallMark::grazingAtPoint:
        // A task on a scenario point the world does not hold (0: none found) is no grazing.
        if (game_->scenarioPoint(standin::i32(slots[1])) == nullptr)
            return false;
        return mark(ms, "grazing", handle, "");
    case CallMark::grazing:
        return mark(ms, "grazing", handle, "");
    case CallMark::spurred:
        return mark(ms, "spurred", handle, "");
    }
    return false;
}

bool MapMarks::frameEnd(std::uint64_t ms) {
    const WorldReading::Blips& now = reading_->blips();
    if (now == blips_)
        return false;
    bool marked = false;
    for (const auto& [handle, blip] : now) {
        if (!blips_.count(handle))
            marked = mark(ms, "blip_added", blip.entity, blip.name) || marked;
    }
    for (const auto& [handle, blip] : blips_) {
        if (!now.count(handle))
            marked = mark(ms, "blip_removed", blip.entity, blip.name) || marked;
    }
    blips_ = now;
    return marked;
}

} // namespace sim
