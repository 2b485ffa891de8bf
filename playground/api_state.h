// What the page's functions (api.cpp: loading, stepping and acting;
// api_reads.cpp: what the page reads) share: the one scenario loaded and its
// run, the text last handed to the page, and how a command of the page runs.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "playground/live_view.h"
#include "playground/saved_scenario.h"
#include "sim/run/module_loader.h"
#include "sim/run/runner.h"
#include "standin/format.h"

namespace playground::api {

using json = nlohmann::ordered_json; // keys in the order written, as the report's JSON

// The timeline's lines as the run says them, kept until the page reads them.
class Lines final : public sim::RunObserver {
  public:
    bool hearsLines() const override { return true; }
    void line(std::uint64_t ms, const std::string& text) override {
        pending.push_back({{"ms", ms}, {"line", standin::clockText(ms) + "  " + text}});
    }
    json pending = json::array();
};

struct Playground {
    sim::ModuleLoader module = sim::linkedModule();
    std::unique_ptr<sim::Scenario> scenario;
    std::unique_ptr<Lines> lines;
    std::unique_ptr<playground::LiveView> view;
    std::unique_ptr<playground::SavedScenario> saved;
    sim::RunOptions options;
    std::unique_ptr<sim::ScenarioRun> run;
    // After the run's end: the failed expectations and the count that held,
    // as `gang-horse-sim run` prints them after the timeline.
    std::optional<std::vector<std::string>> verdict;
    std::string status;
    std::string text;                    // the last text handed to the page
    std::vector<std::string> rosterSent; // the peds' names gh_positions last sent, the player aside
    bool rosterStale = true;             // none sent since the scenario was loaded
};

inline Playground& current() {
    static Playground p;
    return p;
}

// A text cut inside a UTF-8 sequence (a long prompt text, a name) comes out
// with U+FFFD there rather than failing.
inline std::string jsonText(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

inline const char* handOver(const std::string& text) {
    Playground& p = current();
    p.text = text;
    return p.text.c_str();
}

// Runs one command of the page: its outcome in the status, never an
// exception out to the page. A fault of the run ends it (the module is
// unloaded), as a fault ends `gang-horse-sim run`.
template <typename Command> void command(Command&& work) {
    Playground& p = current();
    p.status.clear();
    try {
        work(p);
    } catch (const std::exception& e) {
        p.status = e.what();
    } catch (...) {
        p.status = "an unknown fault";
    }
    if (!p.status.empty())
        p.run.reset(); // outside the handler: ending the run switches to the script once more
}

// A text the page passes; a missing one (null) is empty.
inline std::string given(const char* text) { return text != nullptr ? text : ""; }

inline sim::ScenarioRun& running(Playground& p) {
    if (!p.run)
        throw std::runtime_error("no scenario is running");
    return *p.run;
}

// The run, where the player may still act: not past its last frame.
inline sim::ScenarioRun& playing(Playground& p) {
    sim::ScenarioRun& run = running(p);
    if (run.done())
        throw std::runtime_error("the scenario has reached its end");
    return run;
}

} // namespace playground::api
