// Arbitrary text against the reader of database dumps (tarnedit load): it
// never crashes, refuses with one line and an empty database, and a document
// it accepts writes a database file that reads back to the same dump.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "database/game_database.h"
#include "database/text/database_json.h"
#include "database/text/database_json_reader.h"
#include "database/text/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json document;
    std::string error;
    tarn::GameDatabase database;
    tarn::DatabaseJsonReader reader;
    bool accepted = tarn::ParseJsonText(text, document, error);
    if (accepted) {
        accepted = reader.ReadDatabase(document, database);
        if (!accepted) error = reader.Error();
    }
    if (!accepted) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        if (database.Count() != 0) std::abort();
        return 0;
    }
    static const std::string path =
        "/tmp/fuzz_database_load-" + std::to_string(::getpid()) + ".dat";
    if (!database.Save(path)) std::abort();
    tarn::GameDatabase again;
    const bool loaded = again.Load(path);
    std::remove(path.c_str());
    if (!loaded || tarn::DatabaseToJson(again) != tarn::DatabaseToJson(database)) std::abort();
    return 0;
}
