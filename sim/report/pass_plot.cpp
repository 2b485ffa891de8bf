#include "sim/report/pass_plot.h"

#include "standin/host_calls.h"

namespace sim {

void PassPlot::host(std::uint64_t ms, const char* name, std::uint32_t value) {
    if (!standin::isHostCall(name, standin::host_call::scriptWait))
        return;
    if (value > 0) {
        waits_.push_back(Json::array({ms, value}));
        passBroken_ = true;
        return;
    }
    if (!passBroken_ && !passes_.empty() && passes_.back()[3] == passCalls_) {
        passes_.back()[1] = ms;
        passes_.back()[2] = passes_.back()[2].get<long long>() + 1;
    } else {
        passes_.push_back(Json::array({ms, ms, 1, passCalls_}));
    }
    passCalls_ = 0;
    passEnded_ = true;
    passBroken_ = false;
}

void PassPlot::frameEnd() {
    if (!passEnded_)
        passBroken_ = true;
    passEnded_ = false;
}

} // namespace sim
