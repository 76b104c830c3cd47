/*
 * Turns a resource type into a new, default-constructed object of the matching class, owned by the
 * caller through the returned pointer.
 */
#include "database/resource_factory.h"

#include "database/class_resource.h"
#include "database/map_resource.h"
#include "database/media_resource.h"
#include "database/npc_resource.h"
#include "database/object_resource.h"
#include "database/options_resource.h"
#include "database/scripts_resource.h"
#include "database/show_resource.h"
#include "database/skill_resource.h"

namespace tarn {

std::unique_ptr<Resource> CreateResource(ResourceType type) {
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a type added without a case here.
    switch (type) {
        case ResourceType::Map:
            return std::make_unique<MapResource>();
        case ResourceType::Object:
            return std::make_unique<ObjectResource>();
        case ResourceType::Npc:
            return std::make_unique<NpcResource>();
        case ResourceType::Scripts:
            return std::make_unique<ScriptsResource>();
        case ResourceType::Options:
            return std::make_unique<OptionsResource>();
        case ResourceType::Class:
            return std::make_unique<ClassResource>();
        case ResourceType::Wav:
            return std::make_unique<WavResource>();
        case ResourceType::Midi:
            return std::make_unique<MidiResource>();
        case ResourceType::Image:
            return std::make_unique<ImageResource>();
        case ResourceType::Skill:
            return std::make_unique<SkillResource>();
        // A new show is not blank: its constructor has already put the system member in the cast.
        case ResourceType::Show:
            return std::make_unique<ShowResource>();
    }
    // Reached only when the value matches no enumerator, for example 12 cast to ResourceType, so
    // callers converting raw numbers must expect null.
    return nullptr;
}

}  // namespace tarn
