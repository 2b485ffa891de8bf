// The stand-in's own table of the game natives the module may call: for
// each, its section of the catalogue (the stand-in game answers each section
// in a file of its own, standin/answers/), label, hash, the kind of every
// argument slot, the kind of result and what it means to whoever watches a
// run (its role, standin/native_roles.h). The stand-in refuses any call that
// does not match it.
//
// Adding a native: its typed function in the module (host/natives.h), its
// row here with its role, its answer in its section's file, its row in the
// README's table of labels, and tests. A row without a role does not
// compile; a native without an answer, or an answer without a native, fails
// the build in the section's file (answers.h, answersSection).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "standin/native_roles.h"

namespace standin {

// One character per argument slot:
//   i  32-bit integer, handle, hash or bool (low half, high half zero)
//   f  32-bit float (bit pattern in the low half)
//   s  address of NUL-terminated text
//   o  address of a 32-bit variable of the caller's (out-parameter)
//   r  address of the caller's eight-slot speech record
//   v  a game text made by the prompts' text native
enum class ResultKind { None, Int, Bool, Float, Pointer, Vector3 };

// The sections of the catalogue, each answered by a file of standin/answers/;
// None for a call outside the catalogue described as an entry (a host call,
// as a log of calls keeps it), which nothing answers. No row of the catalogue
// is in None.
enum class Section : std::uint8_t { Prompts, Scripts, Player, Peds, Tasks, Blips, None };
inline constexpr std::size_t sectionCount = 6; // the sections answered, None aside

constexpr std::uint8_t countSlots(const char* slots) {
    std::uint8_t count = 0;
    while (slots[count] != '\0')
        ++count;
    return count;
}
constexpr bool hasOutSlot(const char* slots) {
    for (; *slots != '\0'; ++slots) {
        if (*slots == 'o')
            return true;
    }
    return false;
}

// Every slot a plain value (no text, out-parameter, record or game text)
// and a result of at most one slot: the call is its slots and result as they are.
constexpr bool isPlain(const char* slots, ResultKind result) {
    for (; *slots != '\0'; ++slots) {
        if (*slots == 's' || *slots == 'o' || *slots == 'r' || *slots == 'v')
            return false;
    }
    return result != ResultKind::Vector3;
}

struct NativeInfo {
    constexpr NativeInfo(Section section_, const char* label_, std::uint64_t hash_, const char* slots_,
                         ResultKind result_, Role role_, const char* gameName_ = "")
        : section(section_), label(label_), hash(hash_), slots(slots_), result(result_), role(role_),
          gameName(gameName_), slotCount(countSlots(slots_)), outSlot(hasOutSlot(slots_)),
          plain(isPlain(slots_, result_)) {}
    // A call outside the catalogue described as one (a host call, as a log of
    // calls may keep it): no section, and nothing for a watcher to tell.
    constexpr NativeInfo(const char* label_, std::uint64_t hash_, const char* slots_, ResultKind result_,
                         const char* gameName_)
        : NativeInfo(Section::None, label_, hash_, slots_, result_, Role::Read, gameName_) {}

    Section section;
    const char* label;
    std::uint64_t hash;
    const char* slots;
    ResultKind result;
    Role role;
    const char* gameName; // the name in the public native database, for people
    std::uint8_t slotCount;
    bool outSlot; // a slot the game writes through
    bool plain;
};

namespace catalogue_rows {
constexpr Section Prompts = Section::Prompts, Scripts = Section::Scripts, Player = Section::Player,
                  Peds = Section::Peds, Tasks = Section::Tasks, Blips = Section::Blips;
constexpr ResultKind None = ResultKind::None, Int = ResultKind::Int, Bool = ResultKind::Bool,
                     Float = ResultKind::Float, Pointer = ResultKind::Pointer, Vec3 = ResultKind::Vector3;

inline constexpr NativeInfo table[] = {
    // Prompts and prompt text.
    {Prompts, "promptRegisterBegin", 0x04F97DE45A519419, "", Int, Role::MakePrompt},
    {Prompts, "promptSetControlAction", 0xB5352B7494A08258, "ii", None, Role::MakePrompt},
    {Prompts, "createVarString", 0xFA925AC00EB830B9, "iss", Pointer, Role::MakePrompt},
    {Prompts, "promptSetText", 0x5DD02A8318420DD7, "iv", None, Role::MakePrompt},
    {Prompts, "promptSetStandardMode", 0xCC6656799977741B, "ii", None, Role::MakePrompt},
    {Prompts, "promptRegisterEnd", 0xF7AA2696A22AD8B9, "i", None, Role::MakePrompt},
    {Prompts, "promptSetEnabled", 0x8A0FB4D03A630D21, "ii", None, Role::ShowPrompt},
    {Prompts, "promptSetVisible", 0x71215ACCFDE075EE, "ii", None, Role::ShowPrompt},
    {Prompts, "promptSetPriority", 0xCA24F528D0D16289, "ii", None, Role::MakePrompt},
    {Prompts, "promptGroupForEntity", 0xB796970BD125FCE8, "i", Int, Role::OpenPromptGroup},
    {Prompts, "promptSetGroup", 0x2F11D3A254169EA4, "iii", None, Role::AttachPrompt},
    {Prompts, "promptHasStandardModeCompleted", 0xC92AC953F0A982AE, "ii", Bool, Role::ReadPromptDone},
    // Names, scripts, story progress and time.
    {Scripts, "getHashKey", 0xFD340785ADF8CFB7, "s", Int, Role::HashName},
    {Scripts, "countScriptInstances", 0x8E34C953364A76DD, "i", Int, Role::ReadCampScript},
    {Scripts, "isMissionCompleted", 0xE54DC27571D5EDC4, "i", Bool, Role::Read},
    {Scripts, "scriptThreadIteratorReset", 0x39382EB8DCD8684D, "", None, Role::Read},
    {Scripts, "scriptThreadIteratorNext", 0x3CE3FB167E837D7C, "", Int, Role::Read},
    {Scripts, "getHashOfThread", 0x724CB89D35B283D0, "i", Int, Role::Read},
    {Scripts, "terminateThread", 0x87ED52AE40EA1A52, "i", None, Role::EndThread},
    {Scripts, "setScriptAsNoLongerNeeded", 0x50723A1567C8361E, "i", None, Role::Set},
    {Scripts, "getGameTimer", 0x4F67E8ECA7D3F667, "", Int, Role::Read},
    // Player, entities, positions and input.
    {Player, "playerPedId", 0x096275889B8E0EE0, "", Int, Role::Read},
    {Player, "playerId", 0x217E9DC48139933D, "", Int, Role::Read},
    {Player, "getMount", 0xE7E11B8DCBED1058, "i", Int, Role::ReadMount},
    {Player, "getEntityModel", 0xDA76A9F39210D365, "i", Int, Role::ReadModel},
    {Player, "getPlayerTargetEntity", 0xAE663DDD99C8A670, "io", Bool, Role::Read},
    {Player, "isPlayerTargettingEntity", 0x27F89FDC16688A7A, "iii", Bool, Role::ReadAim},
    {Player, "getEntityCoords", 0xA86D5F069399F44D, "iii", Vec3, Role::Read},
    {Player, "isEntityAtCoord", 0x5E58342602E94718, "iffffffiii", Bool, Role::Read},
    {Player, "setEntityCoords", 0x06843DA7060A026B, "ifffiiii", None, Role::PutPed},
    {Player, "getDistanceBetweenCoords", 0x0BE7F4E3CDBAFB28, "ffffffi", Float, Role::ReadDistance},
    {Player, "isPedMale", 0x6D9F5FAA7488BA46, "i", Bool, Role::Read},
    {Player, "isControlJustReleased", 0x50F940259D3841E6, "ii", Bool, Role::ReadControl},
    // Peds and horses.
    {Peds, "getPedRelationshipGroupHash", 0x7DBDD04862D95F04, "i", Int, Role::Read},
    {Peds, "nativeA5C38736", 0xA5C38736C426FCB8, "ii", None, Role::ProtectGangMember,
     "SET_ENTITY_INVINCIBLE"},
    {Peds, "native5B9813EC", 0x5B9813ECF7633FE8, "i", None, Role::Set, "_SET_MOUNT_PROMPT_DISABLED"},
    {Peds, "native67F7CEAC", 0x67F7CEAC2391E114, "ii", None, Role::PrepareGangHorse,
     "_SET_AI_CAN_USE_TRANSPORT"},
    {Peds, "nativeE2487779", 0xE2487779957FE897, "ii", None, Role::Set, "_SET_TRANSPORT_USAGE_FLAGS"},
    {Peds, "nativeBA881821", 0xBA8818212633500A, "iii", None, Role::Set, "SET_TRANSPORT_CONFIG_FLAG"},
    {Peds, "removeRelationshipGroup", 0xB6BA2444AB393DA2, "i", None, Role::Set},
    {Peds, "setPedRelationshipGroupHash", 0xC80A74AC829DDD92, "ii", None, Role::Set},
    {Peds, "setPedRelationshipGroupDefaultHash", 0xADB3F206518799E8, "ii", None, Role::Set},
    {Peds, "nativeA6989999", 0xA69899995997A63B, "ii", None, Role::Set, "_SET_MOUNT_BONDING_LEVEL"},
    {Peds, "native2EB75FB8", 0x2EB75FB86C41F026, "iii", None, Role::Set,
     "_SET_PED_MOTIVATION_STATE_OVERRIDE"},
    {Peds, "setPedConfigFlag", 0x1913FE4CBF41C463, "iii", None, Role::Set},
    {Peds, "setAttributePoints", 0x09A59688C26D88DF, "iii", None, Role::Set},
    {Peds, "nativeDC19C288", 0xDC19C288082E586E, "iii", None, Role::MarkRemarkHorse,
     "SET_ENTITY_AS_MISSION_ENTITY"},
    {Peds, "playPedAmbientSpeech", 0x8E04FEDD28D42462, "ir", None, Role::Speak},
    // Tasks, scenarios and ped groups.
    {Tasks, "clearPedTasks", 0xE1EF3C1216AFF2CD, "iii", None, Role::ClearTasks},
    {Tasks, "taskSmartFleePed", 0x22B0D0E37CCB840D, "iifiifi", None, Role::TaskFlee},
    {Tasks, "taskFollowNavMeshToCoord", 0x15D3A79D4E44B913, "iffffifif", None, Role::TaskWalk},
    {Tasks, "taskUseScenarioPoint", 0xCCDAE6324B6A821C, "iiiiiiiifi", None, Role::TaskGrazeAtPoint},
    {Tasks, "taskStartScenarioInPlaceHash", 0x524B54361229154F, "iiiiifi", None, Role::TaskGrazeInPlace},
    {Tasks, "findScenarioOfTypeHash", 0xF533D68FF970D190, "fffifii", Int, Role::FindGrazingPoint},
    {Tasks, "isPedUsingAnyScenario", 0x57AB4A3080F85143, "i", Bool, Role::ReadPedOnAny},
    {Tasks, "native0CC36D41", 0x0CC36D4156006509, "i", Bool, Role::ReadPointInUse,
     "_IS_SCENARIO_POINT_ACTIVE"},
    {Tasks, "nativeEEE48293", 0xEEE4829304F93EEE, "ii", None, Role::Set, "_SET_SCENARIO_POINT_ACTIVE"},
    {Tasks, "native9C54041B", 0x9C54041BB66BCF9E, "ii", Bool, Role::ReadPedOnPoint,
     "IS_PED_USING_THIS_SCENARIO"},
    {Tasks, "isPedStill", 0xAC29253EEF8F0180, "i", Bool, Role::ReadStill},
    {Tasks, "isPedFleeing", 0xBBCCE00B381F8482, "i", Bool, Role::Read},
    {Tasks, "getPedGroupIndex", 0xF162E133B4E7A675, "i", Int, Role::Read},
    {Tasks, "setPedAsGroupMember", 0x9F3480FE65DB31B5, "ii", None, Role::JoinGroup},
    {Tasks, "removePedFromGroup", 0xED74007FFB146BC2, "i", None, Role::LeaveGroup},
    // Blips.
    {Blips, "blipAddForEntity", 0x23F74C2FDA6E7C61, "ii", Int, Role::AddBlip},
    {Blips, "setBlipName", 0x9CB1A1623062F402, "is", None, Role::NameBlip},
    {Blips, "removeBlip", 0xF2C3C9DA47AAA54A, "o", None, Role::RemoveBlip},
};
} // namespace catalogue_rows

inline constexpr const auto& nativeCatalogue = catalogue_rows::table;
inline constexpr std::size_t nativeCatalogueSize = std::size(catalogue_rows::table);

constexpr bool everyRowInASection() {
    for (const NativeInfo& info : nativeCatalogue) {
        if (info.section == Section::None)
            return false;
    }
    return true;
}
static_assert(everyRowInASection(), "every native of the catalogue is in a section that answers it");

// The entry's place in nativeCatalogue; nativeCatalogueSize for one not in it.
inline std::size_t catalogueIndex(const NativeInfo& info) {
    const auto at = reinterpret_cast<std::uintptr_t>(&info),
               first = reinterpret_cast<std::uintptr_t>(nativeCatalogue);
    const std::size_t index = (at - first) / sizeof(NativeInfo);
    return at >= first && index < nativeCatalogueSize ? index : nativeCatalogueSize;
}

// The one native of a role that only one native has, found when the program
// is compiled: nativeWithRole<Role::Speak>() is the native that says a line.
template <Role role> constexpr const NativeInfo& nativeWithRole() {
    constexpr std::size_t index = [] {
        std::size_t found = nativeCatalogueSize, count = 0;
        for (std::size_t i = 0; i < nativeCatalogueSize; ++i) {
            if (nativeCatalogue[i].role == role) {
                found = i;
                ++count;
            }
        }
        return count == 1 ? found : nativeCatalogueSize;
    }();
    static_assert(index < nativeCatalogueSize, "exactly one native of the catalogue has this role");
    return nativeCatalogue[index];
}

// nullptr for a hash the catalogue does not hold. A lookup in a flat table
// made when the program is compiled: no search, no allocation.
const NativeInfo* findNative(std::uint64_t hash);
const NativeInfo* findNativeByLabel(const std::string& label);

// The game's hash of a name: Jenkins' one-at-a-time over the lower-cased name.
std::uint32_t joaat(const char* name);

// "0x" and 16 upper-case hex digits.
std::string hex64(std::uint64_t value);

} // namespace standin
