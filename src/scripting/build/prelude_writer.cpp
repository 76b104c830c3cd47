/*
 * Writes the constant and declaration lines that go ahead of a designer's script, one text line
 * per item. The database overload first copies names and indexes into PreludeResource values, then
 * hands them to the stream overload, which does the writing.
 */
#include "scripting/build/prelude_writer.h"

#include "database/game_database.h"
#include "scripting/host_api/host_api.h"

namespace tarn {

int WritePrelude(std::ostream& out, const std::vector<PreludeResource>& resources) {
    int lines = 0;
    for (const PredefinedConstant& constant : PredefinedConstants()) {
        out << PreludeConstantLine(constant) << '\n';
        ++lines;
    }
    for (const HostFunction& function : HostFunctions()) {
        out << HostDeclarationLine(function) << '\n';
        ++lines;
    }
    for (const PreludeResource& resource : resources) {
        out << "Const " << resource.Name << " = " << static_cast<unsigned>(resource.Index) << '\n';
        ++lines;
    }
    return lines;
}

std::vector<PreludeResource> PreludeResources(const GameDatabase& database) {
    std::vector<PreludeResource> resources;
    resources.reserve(database.Count());
    for (const auto& resource : database.Resources())
        resources.push_back({resource->ResourceName(), resource->Index});
    return resources;
}

int WritePrelude(const GameDatabase& database, std::ostream& out) {
    return WritePrelude(out, PreludeResources(database));
}

}  // namespace tarn
