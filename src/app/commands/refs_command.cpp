// tarnedit refs: which fields of a database name a resource.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "app/command_registry.h"
#include "app/commands/command_support.h"
#include "app/terminal_output.h"
#include "database/game_database.h"
#include "database/records/resource.h"
#include "database/records/resource_references.h"

namespace {

// Kept apart from 1, which this verb returns when the search worked but found nothing. A script
// can thus tell an unused resource from a failed run.
constexpr int kBadUse = 2;

int RunRefs(const tarn::cli::CommandArgs& args) {
    bool json = false;
    std::vector<std::string> files;
    if (!tarn::cli::ReadOperandsAndJson(args, 2, "refs DATABASE NAME [--json]", files, json)) {
        return kBadUse;
    }
    tarn::GameDatabase& database = tarn::cli::ProcessDatabase();
    if (!tarn::cli::LoadDatabaseOrReport(database, files[0])) return kBadUse;
    const tarn::Resource* named = database.Find(files[1]);
    if (named == nullptr) {
        tarn::cli::PrintError("\"" + files[1] + "\" is not a valid resource!");
        return kBadUse;
    }
    // The search uses the name and type of the resource that was found, not the text typed by the
    // user.
    const std::vector<tarn::ResourceReference> references =
        tarn::ReferencesTo(database, named->ResourceName(), named->GetType());
    std::string out;
    if (json) {
        // Created explicitly as an array, so that no references print as [] and not as null.
        nlohmann::json list = nlohmann::json::array();
        for (const tarn::ResourceReference& reference : references) {
            list.push_back({{"type", tarn::ResourceTypeWord(reference.Holder->GetType())},
                            {"resource", reference.Holder->ResourceName()},
                            {"field", reference.Label}});
        }
        // Indents by two spaces; dump() adds no final line end of its own.
        out = list.dump(2) + "\n";
    } else {
        for (const tarn::ResourceReference& reference : references)
            out += tarn::DescribeReference(reference) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The status follows the number of references in both formats: with none, the JSON form still
    // prints its empty list and returns 1.
    return references.empty() ? 1 : 0;
}

tarn::cli::CommandRegistration refsCommand{
    {"refs", "DATABASE NAME [--json]",
     "print every field of the database that names the resource (exit 1 when none does)",
     &RunRefs}};

}  // namespace
