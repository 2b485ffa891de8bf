#include "standin/call_record.h"

#include <cstring>

#include "standin/host.h"
#include "standin/host_calls.h"
#include "standin/slots.h"

namespace standin {

bool CallRecord::is(const char* label) const {
    return kind == Kind::Native && native != nullptr && std::strcmp(native->label, label) == 0;
}

std::vector<ArgRecord> recordedArgs(const NativeInfo& info, const std::uint64_t* slots, const World& world) {
    std::vector<ArgRecord> args(info.slotCount);
    for (std::size_t k = 0; k < args.size(); ++k) {
        ArgRecord& arg = args[k];
        arg.raw = slots[k];
        const void* address = slotPointer<const void>(arg.raw);
        const Overloads read{[&](TextSlot) {
                                 arg.isNull = address == nullptr;
                                 if (address != nullptr)
                                     arg.text = static_cast<const char*>(address);
                             },
                             [&](GameTextSlot) {
                                 if (const std::string* text = world.varString(arg.raw))
                                     arg.text = *text;
                             },
                             [&](OutSlot) {
                                 if (address != nullptr)
                                     std::memcpy(&arg.pointee, address, sizeof arg.pointee);
                             },
                             [&](SpeechSlot) {
                                 if (address == nullptr)
                                     return;
                                 std::memcpy(arg.record.data(), address, sizeof arg.record);
                                 const char* line = slotText(arg.record[0]);
                                 arg.isNull = line == nullptr;
                                 if (line != nullptr)
                                     arg.text = line;
                             },
                             [](auto) {}};
        visitSlotKind(info.slots[k], read);
    }
    return args;
}

CallRecord nativeRecord(const Host& host, const NativeInfo& info, const std::uint64_t* slots) {
    CallRecord record;
    record.frame = host.frame();
    record.time = host.now();
    record.native = &info;
    record.args = recordedArgs(info, slots, host.game());
    return record;
}

CallRecord hostRecord(const Host& host, const char* name, std::uint32_t value) {
    CallRecord record;
    record.kind = CallRecord::Kind::Host;
    record.frame = host.frame();
    record.time = host.now();
    record.host = name;
    if (isHostCall(name, host_call::scriptWait)) {
        record.values.emplace_back("waitMs", value);
    } else if (isHostCall(name, host_call::worldGetAllPeds)) {
        record.values.emplace_back("capacity", value);
        record.values.emplace_back("count", host.pedsReported());
    }
    return record;
}

std::vector<const CallRecord*> CallRecorder::calls(const char* label) const {
    std::vector<const CallRecord*> found;
    for (const CallRecord& call : calls_) {
        if (call.is(label))
            found.push_back(&call);
    }
    return found;
}

} // namespace standin
