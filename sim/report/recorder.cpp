#include "sim/report/recorder.h"

#include <stdexcept>

namespace sim {

using standin::NativeInfo;

const std::vector<ReportRecorder::CallShows>& ReportRecorder::callShowsByNative() {
    static const std::vector<CallShows> shows = [] {
        std::vector<CallShows> byIndex(standin::nativeCatalogueSize + 1);
        for (std::size_t i = 0; i < standin::nativeCatalogueSize; ++i) {
            byIndex[i].mark = callMark(standin::nativeCatalogue[i]);
            byIndex[i].state = stateLogTells(standin::nativeCatalogue[i].role);
        }
        return byIndex;
    }();
    return shows;
}

void ReportRecorder::begin(const Scenario& s, const standin::Game& game, const Names& names) {
    if (reading_ == nullptr)
        throw std::logic_error("the report recorder reads the run's world: it watches a run, which hands it "
                               "its reading before the run begins");
    scenario_ = &s;
    game_ = &game;
    callShows_ = &callShowsByNative();
    calls_.emplace(game);
    state_.emplace(*reading_, names);
    actors_.begin(s);
    marks_.begin(game, actors_, *reading_);
}

void ReportRecorder::line(std::uint64_t ms, const std::string& text) {
    eventful_ = true;
    lines_.push_back(Json::array({ms, text}));
}

void ReportRecorder::event(std::uint64_t ms, const ScenarioEvent& e) {
    eventful_ = true;
    state_->event(ms, e);
    if (e.action == Action::AddPed)
        actors_.added(ms, e.ped.name);
    marks_.event(ms, e);
}

void ReportRecorder::nativeBefore(const NativeInfo& info, const std::uint64_t* slots) {
    calls_->nativeBefore(info, slots);
}

void ReportRecorder::native(std::uint64_t ms, const NativeInfo& info, const std::uint64_t* slots,
                            const std::uint64_t* result) {
    // Every call is logged and counted; the few that mark the map or change
    // the state shown are told apart by the table, the rest cost no more.
    calls_->native(ms, info, slots, result);
    state_->called(info, slots);
    plot_.call();
    const CallShows& shows = (*callShows_)[standin::catalogueIndex(info)];
    if (shows.state)
        state_->native(ms, info, slots, result);
    if (shows.mark != CallMark::none && marks_.call(ms, shows.mark, slots))
        eventful_ = true;
}

void ReportRecorder::host(std::uint64_t ms, const char* name, std::uint32_t value) {
    calls_->host(ms, name, value);
    state_->host(ms, name, value);
    plot_.host(ms, name, value);
}

void ReportRecorder::frameEnd(int frame, std::uint64_t ms) {
    if (marks_.frameEnd(ms)) // the blips added and removed
        eventful_ = true;
    calls_->frameEnd(frame, ms, eventful_);
    state_->frameEnd(ms);
    plot_.frameEnd();
    actors_.frameEnd(ms, game_->peds, eventful_);
    eventful_ = false;
}

} // namespace sim
