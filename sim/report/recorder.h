// Keeps what a run's report page shows, once, as the run goes: where the
// player and every ped stood (actor_tracks.h), the timeline, what happened
// where and the camp positions the module used (map_marks.h), its passes
// and waits (pass_plot.h), its calls frame by frame (call_log.h), and what
// it has in the game (state_log.h). The page's data is put together from
// them at the end (page_data.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/observe/run_observer.h"
#include "sim/report/actor_tracks.h"
#include "sim/report/call_log.h"
#include "sim/report/json_text.h"
#include "sim/report/map_marks.h"
#include "sim/report/pass_plot.h"
#include "sim/report/state_log.h"
#include "sim/run/runner.h"

namespace sim {

class ReportRecorder : public RunObserver {
  public:
    // The state log and the map's blips read the world as the run's one
    // reading finds it at each frame's end.
    void reads(const WorldReading& reading) override { reading_ = &reading; }
    void begin(const Scenario& scenario, const standin::Game& game, const Names& names) override;
    bool hearsLines() const override { return true; }
    void line(std::uint64_t ms, const std::string& text) override;
    void event(std::uint64_t ms, const ScenarioEvent& event) override;
    void nativeBefore(const standin::NativeInfo& info, const std::uint64_t* slots) override;
    // The call log keeps what out-parameters held before the call: nothing else is needed before.
    Before hearsBefore() const override { return Before::OutParameters; }
    void native(std::uint64_t ms, const standin::NativeInfo& info, const std::uint64_t* slots,
                const std::uint64_t* result) override;
    void host(std::uint64_t ms, const char* name, std::uint32_t value) override;
    void frameEnd(int frame, std::uint64_t ms) override;

    // The page's data, once the run is over.
    Json data(const RunResult& result) const;

  private:
    // What a call of a native shows on the page beyond the call itself: the
    // mark it makes on the map, and whether it changes the state panel.
    struct CallShows {
        CallMark mark = CallMark::none;
        bool state = false;
    };
    // By the native's place in the catalogue (one more for a native of none).
    static const std::vector<CallShows>& callShowsByNative();

    const Scenario* scenario_ = nullptr;
    const standin::Game* game_ = nullptr;
    const WorldReading* reading_ = nullptr;
    const std::vector<CallShows>* callShows_ = nullptr;
    ActorTracks actors_;
    MapMarks marks_;
    PassPlot plot_;
    std::optional<CallLog> calls_;
    std::optional<StateLog> state_;
    Json lines_ = Json::array();
    bool eventful_ = false; // something happened in this frame: an event, a line, a mark
};

} // namespace sim
