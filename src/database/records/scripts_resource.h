#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/records/field_list.h"
#include "database/records/resource.h"
#include "database/records/resource_name.h"
#include "database/records/script_function_entry.h"

namespace tarn {

// The result of a script build: the flat code image and the function table,
// with a name index so that resolving references does not scan the table.
class CompiledScript {
public:
    const std::vector<std::uint8_t>& Code() const { return code_; }
    std::uint32_t CodeLength() const { return static_cast<std::uint32_t>(code_.size()); }
    void SetCode(std::vector<std::uint8_t> code) { code_ = std::move(code); }

    const std::vector<ScriptFunctionEntry>& Functions() const { return functions_; }
    std::uint16_t FunctionCount() const { return static_cast<std::uint16_t>(functions_.size()); }
    // Replaces the table (at most 65535 entries are kept).
    void SetFunctions(std::vector<ScriptFunctionEntry> functions);
    // Sets the Offset of entry position (ignored when out of range).
    void SetOffset(std::size_t position, std::uint32_t offset);
    // Position of the first entry whose name equals name ignoring case.
    std::optional<std::size_t> FindFunction(std::string_view name) const;

    // Empties table and code.
    void Clear();

private:
    std::vector<std::uint8_t> code_;
    std::vector<ScriptFunctionEntry> functions_;
    std::unordered_map<std::string, std::size_t, NameHash, NameEqual> byName_;  // case ignored
};

// The one scripts resource "GAME_SCRIPTS": the designer's source text and,
// after a build, the compiled script. Its Check is the build, done by the
// ScriptBuilder installed on the database.
class ScriptsResource : public Resource {
public:
    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool Check(const GameDatabase& database, const ProgressCallback& progress,
               const ErrorCallback& error) override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
    bool DeserializeServer(ByteReader& reader) override;
    void SerializeServer(ByteBuffer& buffer) const override;
    ResourceType GetType() const override { return ResourceType::Scripts; }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Name(s);
        v.Source("SourceText", s.SourceText);
    }

    // Lines separated by single carriage returns; absent until first edited.
    std::optional<std::string> SourceText;
    // Not stored in the database form: empty after Load until the next build.
    CompiledScript Compiled;
};

}  // namespace tarn
