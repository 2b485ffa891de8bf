// The host's members: the registrations, the native call protocol (init,
// pushes, call) answered by the stand-in game, the world's peds, and the
// scheduling: frames advance a virtual game clock; in each the script runs,
// if its wait is over, until its next wait; the world then moves. A reload
// drops the script as the real host does. Every call is told to the call
// record and the observer the same way (tell).
#include "standin/host.h"

#include "standin/host_calls.h"
#include "standin/script_fiber.h"

namespace standin {

Host::Host() : game_(std::make_unique<Game>()) {}

Host::~Host() = default;

void Host::reset(int fps, std::uint32_t startTime) {
    shutdown();
    game_ = std::make_unique<Game>();
    fps_ = fps > 0 ? fps : 30;
    startTime_ = startTime;
    tickBase_ = 1000000;
    setFrame(0);
    module_ = nullptr;
    scriptMain_ = nullptr;
    window_.setHandler(nullptr);
    scriptStarts_ = 0;
    waitFrame_ = 0;
    wakeAtMs_ = 0;
    zeroWaits_ = 0;
    recording_ = true;
    record_.clear();
    nativeCalls_ = 0;
    pending_ = false;
    pendingNative_ = nullptr;
    slotCount_ = 0;
    overridePedCount = false;
    poisonUnwrittenPeds = false;
    pedCountOverride = 0;
    setObserver(nullptr);
    game_->gameTimer = now();
}

void Host::sendKey(std::uint32_t key, std::uint16_t repeats, std::uint8_t scanCode, int isExtended,
                   int altHeld, int wasDown, int released) {
    window_.send(KeyMessage{key, repeats, scanCode, isExtended, altHeld, wasDown, released});
}

void Host::hostScriptRegister(void* module, void (*main)()) {
    module_ = module;
    scriptMain_ = main;
    tellHostCall(host_call::scriptRegister);
}

// As the real host does: the script is dropped, never unwound.
void Host::hostScriptUnregister(void* module) {
    if (module == module_) {
        dropScript();
        scriptMain_ = nullptr;
        module_ = nullptr;
    }
    tellHostCall(host_call::scriptUnregister);
}

void Host::hostKeyboardRegister(KeyboardHandler handler) {
    window_.setHandler(handler);
    tellHostCall(host_call::keyboardHandlerRegister);
}

// Returns once no message is being delivered to the handler: its module may
// be unloaded next.
void Host::hostKeyboardUnregister(KeyboardHandler handler) {
    if (handler == window_.handler()) {
        window_.setHandler(nullptr);
    }
    tellHostCall(host_call::keyboardHandlerUnregister);
}

std::uint64_t* Host::hostNativeCall() {
    if (!pending_) {
        throw Fault("nativeCall without nativeInit");
    }
    pending_ = false;
    const NativeInfo* info = pendingNative_;
    if (info == nullptr) {
        throw Fault("unknown native " + hex64(pendingHash_));
    }
    if (slotOverflow_ || slotCount_ != info->slotCount) {
        throw Fault(std::string("native ") + info->label + " got " + std::to_string(slotCount_) +
                    " slots, the catalogue lists " + std::to_string(info->slotCount));
    }
    ++nativeCalls_;
    answer(*info);
    return result_.data();
}

// The game's answer in result_, told before and after.
void Host::answer(const NativeInfo& info) {
    const std::uint64_t* const slots = slots_.data();
    tell([&](CallObserver& o) { o.nativeBefore(info, slots); });
    result_ = {};
    try {
        game_->call(info, slots_.data(), result_.data());
    } catch (const Fault&) {
        throw;
    } catch (const std::exception& e) {
        throw Fault(e.what());
    }
    tell([&](CallObserver& o) { o.native(elapsedMs_, info, slots, result_.data()); });
}

int Host::hostWorldGetAllPeds(int* peds, int capacity) {
    int written = 0;
    for (const auto& [handle, ped] : game_->peds) {
        if (written >= capacity) {
            break;
        }
        peds[written++] = handle;
    }
    const int count = overridePedCount ? pedCountOverride : written;
    if (poisonUnwrittenPeds) {
        for (int i = written; i < capacity; ++i) {
            peds[i] = poisonPed;
        }
    }
    pedsReported_ = count;
    tellHostCall(host_call::worldGetAllPeds, static_cast<std::uint32_t>(capacity));
    return count;
}

// Scheduling and the clock.

void Host::shutdown() {
    window_.stop();
    destroyDroppedScripts();
    if (fiber_ && fiber_->started && !fiber_->finished) {
        fiber_->stopRequested = true;
        inScript_ = true;
        fiber_->context.enter();
        inScript_ = false;
        moduleCodeRunning = false; // the unwinding left through module code
    }
    fiber_.reset();
}

void Host::dropScript() {
    if (inScript_) {
        throw Fault("the script was dropped while it ran");
    }
    if (fiber_) {
        dropped_.push_back(std::move(fiber_));
    }
}

void Host::destroyDroppedScripts() { dropped_.clear(); }

void Host::reloadGame() {
    dropScript();
    game_->newSession();
}

void Host::setFrame(int frame) {
    frame_ = frame;
    elapsedMs_ = static_cast<std::uint64_t>(frame) * 1000u / static_cast<unsigned>(fps_);
    publishTick();
}
std::uint32_t Host::now() const { return startTime_ + static_cast<std::uint32_t>(elapsedMs_); }
std::uint32_t Host::frameTimeMs(int frame) const {
    return startTime_ + static_cast<std::uint32_t>(static_cast<std::uint64_t>(frame) * 1000u /
                                                   static_cast<unsigned>(fps_));
}

bool Host::scriptWaiting() const { return fiber_ && fiber_->started && !fiber_->finished; }

void Host::resumeScript() {
    inScript_ = true;
    moduleCodeRunning = true;
    fiber_->context.enter();
    moduleCodeRunning = false;
    inScript_ = false;
    if (fiber_->finished && !fiber_->fault.empty()) {
        throw Fault("frame " + std::to_string(frame_) + ": " + fiber_->fault);
    }
}

void Host::runFrame() {
    destroyDroppedScripts();
    game_->gameTimer = now();
    if (scriptMain_ != nullptr) {
        if (!fiber_) {
            fiber_ = std::make_unique<Fiber>();
            fiber_->main = scriptMain_;
            fiber_->started = true;
            ++scriptStarts_;
            tellHostCall(host_call::scriptMain);
            resumeScript();
        } else if (!fiber_->finished && frame_ > waitFrame_ && elapsedMs() >= wakeAtMs_) {
            resumeScript();
        }
    }
    if (game_->dynamics) {
        game_->advance(frameTimeMs(frame_ + 1) - frameTimeMs(frame_));
    }
    game_->endFrame();
    tell([&](CallObserver& o) { o.frameEnd(frame_, elapsedMs_); });
    setFrame(frame_ + 1);
}

void Host::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        runFrame();
    }
}

void Host::runUntil(std::uint64_t untilMs) {
    while (elapsedMs() <= untilMs) {
        runFrame();
    }
}

void Host::runPasses(int passes, int maxFrames) {
    const int target = zeroWaits_ + passes;
    for (int i = 0; zeroWaits_ < target; ++i) {
        if (i >= maxFrames) {
            throw Fault("the script ended " + std::to_string(zeroWaits_ - (target - passes)) + " of " +
                        std::to_string(passes) + " passes in " + std::to_string(maxFrames) + " frames");
        }
        runFrame();
    }
}

void Host::hostScriptWait(std::uint32_t ms) {
    if (!inScript_ || !fiber_) {
        throw Fault("scriptWait called outside the script");
    }
    tellHostCall(host_call::scriptWait, ms);
    if (ms == 0) {
        ++zeroWaits_;
    }
    waitFrame_ = frame_;
    wakeAtMs_ = elapsedMs() + ms;
    fiber_->context.leave();
    if (fiber_->stopRequested) {
        throw ScriptStop{};
    }
}

} // namespace standin
