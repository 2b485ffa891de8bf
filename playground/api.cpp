// The page's way into the simulator: C functions the page's script calls.
// One scenario at a time is loaded from its YAML text and taken frame by
// frame, the player acting between frames; the page reads what happened
// (the timeline's new lines, the actors, the run's state) as JSON text.
//
// A function that may switch to the script (anything that loads, steps,
// acts or finishes) returns nothing: the switch loses a return value on its
// way back to the page (standin/script_context_emscripten.cpp). Its outcome
// is read with gh_status(): "" when it went well, else what went wrong, as
// text. Nothing the page passes makes the module or the page fail.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "facts/module_facts.h"
#include "playground/demo_scenario.h"
#include "playground/live_view.h"
#include "playground/saved_scenario.h"
#include "sim/run/module_loader.h"
#include "sim/run/runner.h"
#include "sim/run/shipped_settings.h"
#include "sim/scenario/scenario_file.h"
#include "standin/format.h"
#include "standin/host.h"

namespace {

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

Playground& current() {
    static Playground p;
    return p;
}

// A text cut inside a UTF-8 sequence (a long prompt text, a name) comes out
// with U+FFFD there rather than failing.
std::string jsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

const char* handOver(const std::string& text) {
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
std::string given(const char* text) { return text != nullptr ? text : ""; }

sim::ScenarioRun& running(Playground& p) {
    if (!p.run)
        throw std::runtime_error("no scenario is running");
    return *p.run;
}

// The run, where the player may still act: not past its last frame.
sim::ScenarioRun& playing(Playground& p) {
    sim::ScenarioRun& run = running(p);
    if (run.done())
        throw std::runtime_error("the scenario has reached its end");
    return run;
}

// Carries out an action of the player's (or a change of the world made in
// the page) before the next frame, and keeps it for "Save as scenario".
void perform(Playground& p, const sim::ScenarioEvent& e) {
    sim::ScenarioRun& run = playing(p);
    const std::uint64_t ms = run.now();
    run.act(e);
    p.saved->add(ms, e);
}

sim::ScenarioEvent eventOf(sim::Action action, const std::string& text = "") {
    sim::ScenarioEvent e;
    e.action = action;
    e.text = text;
    return e;
}

// A player action on a ped of that name ("" for none), as the scenario's
// target and mount events take it.
void actOnPed(sim::Action action, const char* name, const char* verb) {
    command([&](Playground& p) {
        const std::string who = given(name);
        if (!who.empty() && playing(p).ped(who) == nullptr)
            throw std::runtime_error("cannot " + std::string(verb) + " " + who +
                                     ": no ped of that name in the world");
        perform(p, eventOf(action, who));
    });
}

// A name the module knows, from one of its tables; else an error listing them.
template <std::size_t N>
void known(const std::string& name, const char* const (&names)[N], const char* what) {
    std::string all;
    for (const char* known : names) {
        if (name == known)
            return;
        all += (all.empty() ? "" : ", ") + std::string(known);
    }
    throw std::runtime_error("unknown " + std::string(what) + " '" + name + "' (" + all + ")");
}

std::string pedName(standin::Game& game, std::int32_t handle) {
    const standin::PedState* ped = handle != 0 ? game.ped(handle) : nullptr;
    return ped != nullptr ? ped->name : "";
}

// The four prompts as the game has them: their texts, and whether and on
// which horse's prompt group they are shown.
json promptsJson(standin::Game& game) {
    json prompts = json::array();
    for (const facts::Command& command : facts::commands) {
        const standin::PromptState* prompt = game.promptFor(command.input);
        json entry = {{"prompt", command.prompt}, {"input", command.input}, {"made", prompt != nullptr}};
        if (prompt != nullptr) {
            entry["text"] = prompt->text;
            entry["shown"] = prompt->enabled && prompt->visible;
            entry["on"] = pedName(game, standin::World::entityOfPromptGroup(prompt->group));
        }
        prompts.push_back(entry);
    }
    return prompts;
}

// The scenario's expectations as judged by the last frame run: each held or
// failed once that is decided (a thing that had to happen, when it does; a
// count or a never, when its window closes or a happening breaks it).
json expectationsJson(sim::ScenarioRun& run) {
    const sim::Scenario& s = run.scenario();
    json out = json::array();
    if (s.expectations.empty())
        return out;
    const std::uint64_t next = run.now();
    const std::uint64_t last = next > 0 ? next - 1 : 0;
    const std::vector<sim::Verdict> verdicts =
        run.checker().verdicts(std::min<std::uint64_t>(last, s.duration));
    for (std::size_t i = 0; i < s.expectations.size(); ++i) {
        const sim::Expectation& x = s.expectations[i];
        const sim::Verdict& v = verdicts[i];
        const std::uint64_t end = x.by ? std::min<std::uint64_t>(*x.by, s.duration) : s.duration;
        const bool mustHappen = !x.never && !x.times;
        const bool decided = run.done() || next > end || (mustHappen && v.held) || (x.never && !v.held) ||
                             (x.times && !v.held && v.decidedAt < last);
        json entry = {{"line", x.where.line}, {"text", x.source}, {"decided", decided}};
        if (decided) {
            entry["held"] = v.held;
            entry["at"] = v.decidedAt;
            entry["why"] = v.why;
        }
        out.push_back(entry);
    }
    return out;
}

// Whether the world's peds (the player aside), in handle order, are no longer
// those whose names were sent: compared in place, as it is asked many times a
// second and mostly nobody came or went.
bool rosterChanged(const std::vector<std::string>& sent, const standin::Game& game) {
    std::size_t at = 0;
    for (const auto& [handle, ped] : game.peds) {
        if (handle == game.playerPed)
            continue;
        if (at == sent.size() || sent[at] != ped.name)
            return true;
        ++at;
    }
    return at != sent.size();
}

} // namespace

extern "C" {

// The last command's outcome: "" when it went well.
EMSCRIPTEN_KEEPALIVE const char* gh_status() { return current().status.c_str(); }

// The bundled demo scenario's text (scenarios/demo.yaml).
EMSCRIPTEN_KEEPALIVE const char* gh_demo_scenario() { return playground::demoScenario(); }

// Reads a scenario (file: its name in messages) and starts it: the world
// built, the module loaded, no frame run yet. A bad scenario is refused
// with "FILE:LINE:COLUMN: what is wrong" and leaves nothing running.
EMSCRIPTEN_KEEPALIVE void gh_load(const char* text, const char* file) {
    command([&](Playground& p) {
        p.run.reset();
        p.verdict.reset();
        p.lines.reset();
        p.view.reset();
        p.saved.reset();
        p.scenario.reset();
        p.rosterStale = true;
        p.scenario = std::make_unique<sim::Scenario>(sim::parseScenario(given(text), given(file)));
        p.saved = std::make_unique<playground::SavedScenario>(given(text), *p.scenario);
        p.lines = std::make_unique<Lines>();
        p.view = std::make_unique<playground::LiveView>();
        p.options = sim::RunOptions{};
        p.options.observers.push_back(p.lines.get());
        p.options.observers.push_back(p.view.get());
        p.run = std::make_unique<sim::ScenarioRun>(*p.scenario, p.options, p.module);
    });
}

// Runs up to this many frames, the scenario's own events carried out on the
// way; fewer where the scenario ends first.
EMSCRIPTEN_KEEPALIVE void gh_step(int frames) {
    command([&](Playground& p) {
        sim::ScenarioRun& run = running(p);
        for (int i = 0; i < frames && !run.done(); ++i)
            run.step();
    });
}

// Ends the run once every frame has run: the last lines said, the module
// unloaded, the expectations judged (gh_state's verdict).
EMSCRIPTEN_KEEPALIVE void gh_finish() {
    command([&](Playground& p) {
        sim::ScenarioRun& run = running(p);
        if (!run.done())
            throw std::runtime_error("the scenario has not reached its end");
        const sim::RunResult result = run.finish();
        std::vector<std::string> verdict = result.failures;
        if (result.expectations > 0)
            verdict.push_back(std::to_string(result.expectations - result.failures.size()) + " of " +
                              std::to_string(result.expectations) + " expectations held");
        p.verdict = verdict;
        p.run.reset();
    });
}

// The player's actions, before the next frame.
EMSCRIPTEN_KEEPALIVE void gh_target(const char* ped) { actOnPed(sim::Action::Target, ped, "aim at"); }
EMSCRIPTEN_KEEPALIVE void gh_mount(const char* ped) { actOnPed(sim::Action::Mount, ped, "mount"); }

EMSCRIPTEN_KEEPALIVE void gh_whistle() {
    command([](Playground& p) { perform(p, eventOf(sim::Action::Whistle)); });
}

// follow, stay, spur or send_home.
EMSCRIPTEN_KEEPALIVE void gh_prompt(const char* name) {
    command([&](Playground& p) {
        const std::string prompt = given(name);
        if (prompt != "follow" && prompt != "stay" && prompt != "spur" && prompt != "send_home")
            throw std::runtime_error("unknown prompt '" + prompt + "' (follow, stay, spur or send_home)");
        perform(p, eventOf(sim::Action::Prompt, prompt));
    });
}

EMSCRIPTEN_KEEPALIVE void gh_move_player(double x, double y, double z) {
    command([&](Playground& p) {
        sim::ScenarioEvent e = eventOf(sim::Action::MovePlayer);
        e.position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        perform(p, e);
    });
}

// The world's side of a scenario, changed from the page as its events would:
// a camp script started ("" stops every one), a mission completed.
EMSCRIPTEN_KEEPALIVE void gh_camp(const char* script) {
    command([&](Playground& p) {
        const std::string name = given(script);
        if (!name.empty())
            known(name, facts::campScripts, "camp script");
        perform(p, eventOf(sim::Action::Camp, name));
    });
}

EMSCRIPTEN_KEEPALIVE void gh_complete_mission(const char* id) {
    command([&](Playground& p) {
        const std::string mission = given(id);
        known(mission, facts::missions, "mission");
        perform(p, eventOf(sim::Action::CompleteMission, mission));
    });
}

// A ped placed (when place is set), made still or not, fleeing or not
// (-1: left as it is), as a scenario's `ped: NAME, set: {...}`.
EMSCRIPTEN_KEEPALIVE void gh_set_ped(const char* name, int place, double x, double y, double z, int still,
                                     int fleeing) {
    command([&](Playground& p) {
        const std::string who = given(name);
        if (playing(p).ped(who) == nullptr)
            throw std::runtime_error("cannot change " + who + ": no ped of that name in the world");
        sim::ScenarioEvent e = eventOf(sim::Action::SetPed, who);
        if (place)
            e.change.position =
                standin::Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        if (still >= 0)
            e.change.still = still != 0;
        if (fleeing >= 0)
            e.change.fleeing = fleeing != 0;
        if (!e.change.position && !e.change.still && !e.change.fleeing)
            throw std::runtime_error("nothing to change on " + who);
        perform(p, e);
    });
}

// The player takes over: the scenario's own events not carried out yet are
// left out, of the run and of the saved scenario.
EMSCRIPTEN_KEEPALIVE void gh_take_over() {
    command([](Playground& p) { p.saved->keepOwnEvents(playing(p).takeOver()); });
}

// The game loads a save; the script host reloads the module (developer mode).
EMSCRIPTEN_KEEPALIVE void gh_game_reload() {
    command([](Playground& p) { perform(p, eventOf(sim::Action::GameReload)); });
}
EMSCRIPTEN_KEEPALIVE void gh_module_reload() {
    command([](Playground& p) { perform(p, eventOf(sim::Action::ModuleReload)); });
}

// What the page shows live, since the last call: the state panel's items that
// hold now, new moments and map marks, the camp position the module uses, the
// prompts, whom the player rides and aims at, and the expectations so far.
EMSCRIPTEN_KEEPALIVE const char* gh_view() {
    Playground& p = current();
    if (!p.run || !p.view)
        return handOver("null");
    json view = p.view->take();
    standin::Game& game = p.run->game();
    view["prompts"] = promptsJson(game);
    view["mount"] = pedName(game, game.player().mount);
    view["target"] = pedName(game, game.target);
    view["expectations"] = expectationsJson(*p.run);
    return handOver(jsonText(view));
}

// "Save as scenario": the scenario file of the world and everything done in
// the page at its times ("" with the status told when it cannot be made).
// With expectations, one for each line said, teleport, blip added and
// grazing started so far, at its time.
EMSCRIPTEN_KEEPALIVE const char* gh_save(int withExpectations) {
    Playground& p = current();
    p.status.clear();
    try {
        if (!p.saved || !p.scenario)
            throw std::runtime_error("no scenario is loaded");
        std::vector<playground::SavedScenario::Expectation> expectations;
        if (withExpectations) {
            for (const auto& h : p.view->happenings())
                expectations.push_back({h.ms, h.kind, h.kind == "said" ? h.text : h.name});
        }
        std::string text = p.saved->text(expectations);
        // What the page offers must read back: a file that does not is a fault, told here.
        sim::parseScenario(text, p.scenario->file);
        return handOver(text);
    } catch (const std::exception& e) {
        p.status = std::string("the scenario could not be saved: ") + e.what();
    }
    return handOver("");
}

// The loaded scenario's text with other settings (none: no Velkor.dat), to
// start it again with them.
EMSCRIPTEN_KEEPALIVE const char* gh_with_settings(const char* text, int none) {
    Playground& p = current();
    p.status.clear();
    try {
        if (!p.saved)
            throw std::runtime_error("no scenario is loaded");
        return handOver(p.saved->withSettings(none ? std::nullopt : std::optional<std::string>(given(text))));
    } catch (const std::exception& e) {
        p.status = e.what();
    }
    return handOver("");
}

// The timeline's lines said since the last call: [{"ms", "line"}], each line
// as `gang-horse-sim run` prints it.
EMSCRIPTEN_KEEPALIVE const char* gh_lines() {
    Playground& p = current();
    if (!p.lines)
        return handOver("[]");
    const std::string text = jsonText(p.lines->pending);
    p.lines->pending = json::array();
    return handOver(text);
}

// The run as it stands: the game time and number of the next frame, whether every
// frame has run and whether the run is over, the scenario's warnings, and
// after the end the verdict lines.
EMSCRIPTEN_KEEPALIVE const char* gh_state() {
    Playground& p = current();
    json state = {{"loaded", p.scenario != nullptr}, {"running", p.run != nullptr}};
    if (p.scenario) {
        state["name"] = p.scenario->name;
        state["duration"] = p.scenario->duration;
        state["fps"] = p.scenario->fps;
        state["warnings"] = p.scenario->warnings;
    }
    if (p.run) {
        state["ms"] = p.run->now();
        state["frame"] = standin::Host::get().frame();
        state["done"] = p.run->done();
    }
    if (p.verdict)
        state["verdict"] = *p.verdict;
    return handOver(jsonText(state));
}

// The loaded scenario as the page sets itself up for it: its file, name and
// timing, the grazing points, every ped it names with its model (those added
// later too), the settings text (null: no Velkor.dat), and the camp scripts
// and missions the module knows.
EMSCRIPTEN_KEEPALIVE const char* gh_scenario() {
    Playground& p = current();
    if (!p.scenario)
        return handOver("null");
    const sim::Scenario& s = *p.scenario;
    json peds = json::array(), grazing = json::array(), camps = json::array(), missions = json::array();
    for (const sim::PedSpec& ped : s.peds)
        peds.push_back({{"name", ped.name}, {"model", ped.model}});
    for (const sim::ScenarioEvent& e : s.events) {
        if (e.action == sim::Action::AddPed)
            peds.push_back({{"name", e.ped.name}, {"model", e.ped.model}});
    }
    for (const standin::Vec3& point : s.grazingPoints)
        grazing.push_back({point.x, point.y, point.z});
    for (const char* script : facts::campScripts)
        camps.push_back(script);
    for (const char* mission : facts::missions)
        missions.push_back(mission);
    return handOver(
        jsonText({{"file", s.file},
                  {"name", s.name},
                  {"duration", s.duration},
                  {"fps", s.fps},
                  {"warnings", s.warnings},
                  {"peds", peds},
                  {"grazing", grazing},
                  {"settings", s.settings == sim::Scenario::Settings::None   ? json()
                               : s.settings == sim::Scenario::Settings::Text ? json(s.settingsText)
                                                                             : json(sim::shippedSettings())},
                  {"camp_scripts", camps},
                  {"missions", missions},
                  {"expectations", s.expectations.size()}}));
}

// Where the player stands now: [x, y, z] (null when nothing runs).
EMSCRIPTEN_KEEPALIVE const char* gh_player() {
    Playground& p = current();
    if (!p.run)
        return handOver("null");
    const standin::Vec3& at = p.run->game().player().position;
    return handOver(jsonText(json::array({at.x, at.y, at.z})));
}

// Where everyone stands, as the map needs it many times a second, in few
// bytes: {"names": [...]} only when who is in the world changed since the last
// call, and "at": [x, y, z, ...] in the order of the last names sent (the
// player first), in metres to the centimetre.
EMSCRIPTEN_KEEPALIVE const char* gh_positions() {
    Playground& p = current();
    if (!p.run)
        return handOver("null");
    standin::Game& game = p.run->game();
    std::string out = "{";
    if (p.rosterStale || rosterChanged(p.rosterSent, game)) {
        p.rosterSent.clear();
        for (const auto& [handle, ped] : game.peds) {
            if (handle != game.playerPed)
                p.rosterSent.push_back(ped.name);
        }
        json names = json::array({"the player"});
        for (const std::string& name : p.rosterSent)
            names.push_back(name);
        out += "\"names\":" + jsonText(names) + ",";
        p.rosterStale = false;
    }
    out += "\"at\":[";
    char number[96];
    auto add = [&](const standin::PedState& ped) {
        std::snprintf(number, sizeof number, "%.2f,%.2f,%.2f,", static_cast<double>(ped.position.x),
                      static_cast<double>(ped.position.y), static_cast<double>(ped.position.z));
        out += number;
    };
    add(game.player());
    for (const auto& [handle, ped] : game.peds) {
        if (handle != game.playerPed)
            add(ped);
    }
    if (out.back() == ',')
        out.pop_back();
    out += "]}";
    return handOver(out);
}

// Where the player and every ped stand: [{"name", "handle", "position":
// [x, y, z], "mount"}], the player first.
EMSCRIPTEN_KEEPALIVE const char* gh_actors() {
    Playground& p = current();
    json actors = json::array();
    if (p.run) {
        standin::Game& game = p.run->game();
        const standin::PedState& player = game.player();
        auto actor = [](const std::string& name, const standin::PedState& ped) {
            return json{{"name", name},
                        {"handle", ped.handle},
                        {"position", {ped.position.x, ped.position.y, ped.position.z}},
                        {"mount", ped.mount}};
        };
        actors.push_back(actor("the player", player));
        for (const auto& [handle, ped] : game.peds) {
            if (handle != game.playerPed)
                actors.push_back(actor(ped.name, ped));
        }
    }
    return handOver(jsonText(actors));
}

} // extern "C"
