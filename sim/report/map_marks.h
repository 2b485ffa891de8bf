// What happened where, as the report page marks it on the map: the player
// mounting, dismounting, completing a prompt and whistling, the lines said,
// blips added and removed, a horse sent home, put down at the camp, set to
// graze or spurred away, each where the ped stood (where it was last seen,
// once gone from the world); and each camp position the module used.
#pragma once

#include <cstdint>
#include <string>

#include "sim/observe/world_reading.h"
#include "sim/report/actor_tracks.h"
#include "sim/report/json_text.h"
#include "sim/scenario/scenario.h"
#include "standin/catalogue.h"
#include "standin/game.h"

namespace sim {

// The mark a call of a native makes on the map, by the native's role; most
// make none. camp: the module asks for the grazing point around the camp
// position it uses. grazingAtPoint: grazing, where the point exists.
enum class CallMark : std::uint8_t { none, said, camp, sentHome, putDown, grazingAtPoint, grazing, spurred };
CallMark callMark(const standin::NativeInfo& info);

class MapMarks {
  public:
    // The blips come from the run's one reading of the world at each frame's end.
    void begin(const standin::Game& game, const ActorTracks& actors, const WorldReading& reading) {
        game_ = &game;
        actors_ = &actors;
        reading_ = &reading;
    }
    // Each of these tells whether it made a mark.
    bool event(std::uint64_t ms, const ScenarioEvent& event);
    bool call(std::uint64_t ms, CallMark kind, const std::uint64_t* slots);
    // The blips added and removed in the frame, at its end.
    bool frameEnd(std::uint64_t ms);

    // [[ms, kind, actor (-1: none), x, y, z, text], ...]
    const Json& marks() const { return marks_; }
    // [[ms, x, y, z], ...]: each camp position from when the module used it.
    const Json& camps() const { return camps_; }

  private:
    bool mark(std::uint64_t ms, const char* kind, std::int32_t handle, const std::string& text);

    const standin::Game* game_ = nullptr;
    const ActorTracks* actors_ = nullptr;
    const WorldReading* reading_ = nullptr;
    Json marks_ = Json::array(), camps_ = Json::array();
    std::uint64_t lastCamp_[3] = {}; // the slots of the last call that gave a camp position
    WorldReading::Blips blips_;      // at the end of the last frame
};

} // namespace sim
