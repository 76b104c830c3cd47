/*
 * Keeps one table that ties each resource type to its word, its creation function and its JSON
 * functions, so that other code can handle a kind without naming its class. Kind builds a row from
 * a record class, and FindResourceKind picks a row by arithmetic on the type number, which is why
 * the rows must stay in that order without gaps.
 */
#include "database/records/resource_kind.h"

#include <array>

#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"
#include "database/records/skill_resource.h"
#include "database/text/json_record_fields.h"

namespace tarn {
namespace {

template <class Record>
constexpr ResourceKind Kind(ResourceType type, std::string_view word) {
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr. Reading and writing both go through Record::Fields, and the unchecked casts hold
    // because Create makes the same Record.
    return ResourceKind{type, word,
                        []() -> std::unique_ptr<Resource> { return std::make_unique<Record>(); },
                        [](const Resource& resource, nlohmann::ordered_json& object) {
                            JsonFieldWriter writer(object);
                            Record::Fields(static_cast<const Record&>(resource), writer);
                        },
                        [](JsonFields& fields, Resource& resource) {
                            JsonFieldReader reader(fields);
                            Record::Fields(static_cast<Record&>(resource), reader);
                        }};
}

// One line per kind, in type-number order.
constexpr std::array<ResourceKind, kLastResourceType> kKinds = {
    Kind<MapResource>(ResourceType::Map, "map"),
    Kind<ObjectResource>(ResourceType::Object, "object"),
    Kind<NpcResource>(ResourceType::Npc, "npc"),
    Kind<ScriptsResource>(ResourceType::Scripts, "scripts"),
    Kind<OptionsResource>(ResourceType::Options, "options"),
    Kind<ClassResource>(ResourceType::Class, "class"),
    Kind<WavResource>(ResourceType::Wav, "wav"),
    Kind<MidiResource>(ResourceType::Midi, "midi"),
    Kind<ImageResource>(ResourceType::Image, "image"),
    Kind<SkillResource>(ResourceType::Skill, "skill"),
    Kind<ShowResource>(ResourceType::Show, "show"),
};

}  // namespace

std::span<const ResourceKind> ResourceKinds() {
    return kKinds;
}

const ResourceKind* FindResourceKind(ResourceType type) {
    const auto value = static_cast<std::size_t>(type);
    // The lower bound is tested before the subtraction, which would wrap around in unsigned
    // arithmetic. The first type maps to element 0.
    if (value < kFirstResourceType || value > kKinds.size()) return nullptr;
    return &kKinds[value - kFirstResourceType];
}

}  // namespace tarn
