#pragma once

#include <filesystem>

#include "database/check_callbacks.h"

namespace tarn {

class GameDatabase;
class ScriptsResource;

// The build of the scripts resource: compiles its source text into its
// compiled script (code image and function table). The scripts resource's
// Check calls the builder installed on its database, so the database does not
// depend on the compiler. The database is passed for the resource constants of
// the prelude (in database order); temporary files go to temporaryDirectory.
class ScriptBuilder {
public:
    virtual ~ScriptBuilder() = default;
    // Returns false when the build failed; problems went to error.
    virtual bool Build(ScriptsResource& scripts, const GameDatabase& database,
                       const ProgressCallback& progress, const ErrorCallback& error,
                       const std::filesystem::path& temporaryDirectory) = 0;
};

}  // namespace tarn
