/*
 * Keeps the compiled script's table and name index in step, and moves the scripts resource in and
 * out of its record forms. The database form holds source text but no compiled script, so a load
 * empties the latter and Check hands the resource to the database's builder. The server form is
 * the reverse: code and entry offsets, without source or function names. The client form is empty.
 */
#include "database/records/scripts_resource.h"

#include "database/game_database.h"
#include "database/records/byte_fields.h"
#include "database/records/resource_name.h"
#include "database/script_builder.h"

namespace tarn {

void CompiledScript::SetFunctions(std::vector<ScriptFunctionEntry> functions) {
    // FunctionCount and the server record count in 16 bits, so 65535 is the largest table they can
    // express; 65536 entries would be counted as 0.
    if (functions.size() > 65535) functions.resize(65535);
    functions_ = std::move(functions);
    // The index maps names to positions in the table, so it has to be rebuilt whenever the table
    // is replaced.
    byName_.clear();
    byName_.reserve(functions_.size());
    for (std::size_t i = 0; i < functions_.size(); ++i) {
        byName_.emplace(functions_[i].Name, i);  // keeps the first of equal names
    }
}

void CompiledScript::SetOffset(std::size_t position, std::uint32_t offset) {
    if (position < functions_.size()) functions_[position].Offset = offset;
}

std::optional<std::size_t> CompiledScript::FindFunction(std::string_view name) const {
    // Entries read from a server record have empty names, and without this test an empty name
    // would match the first of them.
    if (name.empty()) return std::nullopt;
    auto it = byName_.find(name);
    if (it == byName_.end()) return std::nullopt;
    return it->second;
}

void CompiledScript::Clear() {
    code_.clear();
    functions_.clear();
    byName_.clear();
}

bool ScriptsResource::Deserialize(ByteReader& reader) {
    // Done before reading, so code built from the earlier source does not survive even a failed
    // read.
    Compiled.Clear();
    return ReadFields(*this, reader);
}

void ScriptsResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

bool ScriptsResource::Check(const GameDatabase& database, const ProgressCallback& progress,
                            const ErrorCallback& error) {
    if (!SourceText) return true;  // never edited: nothing to build
    ScriptBuilder* builder = database.GetScriptBuilder();
    if (builder == nullptr) {
        Report(error, "Unable to compile the scripts: no script compiler is available!");
        return false;
    }
    return builder->Build(*this, database, progress, error, database.TemporaryDirectory());
}

bool ScriptsResource::DeserializeClient(ByteReader&) {
    return true;
}

void ScriptsResource::SerializeClient(ByteBuffer&) const {}

bool ScriptsResource::DeserializeServer(ByteReader& reader) {
    std::uint32_t codeLength = 0;
    reader.ReadU32(codeLength);
    // A length beyond the bytes that are there cannot be read anyway; refusing
    // it avoids allocating up to 4 GiB for a damaged record.
    if (codeLength > reader.Remaining()) return false;
    std::vector<std::uint8_t> code;
    reader.ReadBytes(code, codeLength);
    std::uint16_t count = 0;
    reader.ReadU16(count);
    std::vector<ScriptFunctionEntry> functions(count);
    // Only offsets are stored, so the order of entries is what keeps script reference numbers
    // valid.
    for (ScriptFunctionEntry& entry : functions) reader.ReadU32(entry.Offset);
    Compiled.SetCode(std::move(code));
    Compiled.SetFunctions(std::move(functions));
    return true;
}

void ScriptsResource::SerializeServer(ByteBuffer& buffer) const {
    buffer.AppendU32(Compiled.CodeLength()).Append(Compiled.Code());
    buffer.AppendU16(Compiled.FunctionCount());
    for (const ScriptFunctionEntry& entry : Compiled.Functions()) buffer.AppendU32(entry.Offset);
}

}  // namespace tarn
