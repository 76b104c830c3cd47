/*
 * Turns the game-wide settings into their three stored forms and back, and checks the names they
 * hold. The database form passes the whole object to ReadFields and WriteFields, while the client
 * and server forms are spelled out here and carry 16-bit indexes in place of resource and script
 * names. Check derives those indexes from the names, so it has to run before SerializeClient or
 * SerializeServer if the two are to agree. In both hand-written forms the reader takes values in
 * exactly the sequence the writer appends them, so a change to one needs the same change in the
 * other.
 */
#include "database/records/options_resource.h"

#include <new>

#include "database/game_database.h"
#include "database/records/byte_fields.h"

namespace tarn {
namespace {

// A row's position is the OptionsScript value of its script and also its place in ScriptNames and
// ScriptIndexes. Fields visits the rows in this order too, so moving one changes the field
// sequence as well as the meaning of the indexes. Row 0, for example, is PlayerDie, with three
// parameters and no return value.
constexpr std::array<OptionsScriptInfo, kOptionsScriptCount> kScripts = {{
    {"PlayerDieScript", "Player Die Script:", 3, false},
    {"PlayerSpawnScript", "Player Spawn Script:", 1, false},
    {"PlayerDestroyScript", "Player Destroy Script:", 1, false},
    {"PlayerJoinScript", "Player Join Script:", 1, false},
    {"PlayerPartScript", "Player Part Script:", 1, false},
    {"PlayerLookScript", "Player Look Script:", 2, false},
    {"PlayerAttackScript", "Player Attack Script:", 1, false},
    {"PlayerCommandScript", "Player Command Sct:", 1, false},
    {"PlayerWhisperScript", "Player Whisper Script:", 2, false},
    {"PlayerSayScript", "Player Say Script:", 2, false},
    {"PlayerYellScript", "Player Yell Script:", 2, false},
    {"PlayerTellScript", "Player Tell Script:", 2, false},
    {"PlayerEmoteScript", "Player Emote Script:", 2, false},
    {"PlayerWalkScript", "Player Walk Script:", 2, false},
    {"MapJoinScript", "Map Join Script:", 1, false},
    {"MapPartScript", "Map Part Script:", 1, false},
    {"SectorJoinScript", "Sector Join Script:", 1, false},
    {"SectorPartScript", "Sector Part Script:", 1, false},
    {"ServerLoadScript", "Server Load Script:", 0, false},
    {"ServerSaveScript", "Server Save Script:", 0, false},
    {"ServerTimerScript", "Server Timer Script:", 0, false},
    {"ObjectSpawnScript", "Object Spawn Script:", 1, false},
    {"ObjectDestroyScript", "Object Destroy Script:", 1, false},
    {"ObjectActivateScript", "Object Activate Script:", 2, false},
    {"ObjectDeactivateScript", "Object Deactivate Script:", 2, false},
    {"ObjectLookScript", "Object Look Script:", 2, true},
    {"ObjectGetScript", "Object Get Script:", 3, true},
    {"ObjectDropScript", "Object Drop Script:", 3, true},
    {"SkillActivateScript", "Skill Activate Script:", 2, false},
    {"SkillLookScript", "Skill Look Script:", 2, false},
    {"NpcSpawnScript", "NPC Spawn Script:", 1, false},
    {"NpcDestroyScript", "NPC Destroy Script:", 1, false},
    {"NpcDieScript", "NPC Die Script:", 3, false},
    {"NpcAttackScript", "NPC Attack Script:", 1, false},
    {"NpcSeeScript", "NPC See Script:", 3, false},
    {"NpcHearScript", "NPC Hear Script:", 3, false},
    {"NpcReceiveScript", "NPC Receive Script:", 1, false},
    {"NpcLookScript", "NPC Look Script:", 2, false},
}};

// The order in which Check resolves the scripts (numbers of the table, from 1).
constexpr std::array<int, kOptionsScriptCount> kCheckOrder = {
    2,  3,  1,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 27, 28, 26, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};

}  // namespace

const std::array<OptionsScriptInfo, kOptionsScriptCount>& OptionsScripts() {
    return kScripts;
}

// Starts all six label sets with the same captions, User0 to User5.
OptionsResource::OptionsResource() {
    for (int i = 0; i < kUserLabelCount; ++i) {
        const std::string caption = "User" + std::to_string(i);
        ObjectUserLabels[i] = caption;
        NpcUserLabels[i] = caption;
        SkillUserLabels[i] = caption;
        ClassUserLabels[i] = caption;
        MapUserLabels[i] = caption;
        SectorUserLabels[i] = caption;
    }
    // The array has no initializer in the class, unlike the single indexes, so without this its
    // elements would hold indeterminate values.
    ScriptIndexes.fill(kNoIndex);
}

bool OptionsResource::ResizeTileTable(std::uint16_t count) {
    try {
        // If memory runs out, resize leaves the old table as it was and the caller learns of it
        // from the false result.
        TileTable.resize(count);
        // Resizing to zero keeps the vector's capacity, so giving the storage back takes a
        // separate request.
        if (count == 0) TileTable.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool OptionsResource::Deserialize(ByteReader& reader) {
    return ReadFields(*this, reader);
}

void OptionsResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

bool OptionsResource::Check(const GameDatabase& database, const ProgressCallback& progress,
                            const ErrorCallback& error) {
    bool clean = true;
    // The lookups below report through this wrapper, which notes the problem before passing the
    // text on, so clean stays true only if nothing was reported.
    const ErrorCallback counted = [&](const std::string& text) {
        clean = false;
        Report(error, text);
    };
    Report(progress, "Checking Options Resource \"" + ResourceName() + "\"");
    const std::pair<const std::string*, std::uint16_t*> images[] = {
        {&TileImage, &TileImageIndex},     {&ControlImage, &ControlImageIndex},
        {&ScreenImage, &ScreenImageIndex}, {&FormImage, &FormImageIndex},
        {&ObjectImage, &ObjectImageIndex}, {&CursorImage, &CursorImageIndex},
        {&SkillImage, &SkillImageIndex}};
    // The pairs hold pointers into this object, so each result goes straight into the matching
    // index member and replaces what an earlier Check left there.
    for (const auto& [name, index] : images) {
        *index = database.ResolveReference(*name, ResourceType::Image, counted);
    }
    ClickWavIndex = database.ResolveReference(ClickWav, ResourceType::Wav, counted);
    IntroShowIndex = database.ResolveReference(IntroShow, ResourceType::Show, counted);
    CreditsShowIndex = database.ResolveReference(CreditsShow, ResourceType::Show, counted);
    StoryShowIndex = database.ResolveReference(StoryShow, ResourceType::Show, counted);
    for (int number : kCheckOrder) {
        // The order table counts from 1 and the arrays from 0: its first number, 2, gives i = 1,
        // the PlayerSpawnScript row. The order decides only when a script is checked, since the
        // result still lands in the script's own slot.
        const int i = number - 1;
        ScriptIndexes[i] = database.CheckScriptReference(ScriptNames[i], kScripts[i].Parameters,
                                                         kScripts[i].Returns, counted);
    }
    for (TileEntry& entry : TileTable) {
        entry.WavIndex = database.ResolveReference(entry.Wav, ResourceType::Wav, counted);
    }
    return clean;
}

// Returns false only when a string is refused or the tile table cannot be resized. Names such as
// TileImage stay untouched, because this form holds just their indexes.
bool OptionsResource::DeserializeClient(ByteReader& reader) {
    constexpr std::size_t kMax = kMaxStringLength;
    if (!reader.ReadStringWithin(GameName, kMax)) return false;
    if (!reader.ReadStringWithin(GameId, kMax)) return false;
    reader.ReadU8(ClientByte);
    for (auto& group : ClientNumbers) {
        for (std::int32_t& number : group) reader.ReadI32(number);
    }
    for (std::uint16_t* index :
         {&TileImageIndex, &ControlImageIndex, &ScreenImageIndex, &FormImageIndex,
          &ObjectImageIndex, &CursorImageIndex, &SkillImageIndex, &ClickWavIndex, &IntroShowIndex,
          &CreditsShowIndex, &StoryShowIndex}) {
        reader.ReadU16(*index);
    }
    std::uint16_t count = TileCount();
    // The count comes ahead of the entries so that the table has its final size before they are
    // read into it. An entry takes five bytes, two for the wav index and one per colour, so three
    // tiles take 15.
    reader.ReadU16(count);
    if (!ResizeTileTable(count)) return false;
    for (TileEntry& entry : TileTable) {
        reader.ReadU16(entry.WavIndex).ReadU8(entry.Red).ReadU8(entry.Green).ReadU8(entry.Blue);
    }
    return true;
}

void OptionsResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendString(GameName).AppendString(GameId).AppendU8(ClientByte);
    for (const auto& group : ClientNumbers) {
        for (std::int32_t number : group) buffer.AppendI32(number);
    }
    // These indexes must stand in the same order as in DeserializeClient. They begin as kNoIndex
    // and are set by Check or by that reader.
    for (std::uint16_t index : {TileImageIndex, ControlImageIndex, ScreenImageIndex, FormImageIndex,
                                ObjectImageIndex, CursorImageIndex, SkillImageIndex, ClickWavIndex,
                                IntroShowIndex, CreditsShowIndex, StoryShowIndex}) {
        buffer.AppendU16(index);
    }
    buffer.AppendU16(TileCount());
    for (const TileEntry& entry : TileTable) {
        buffer.AppendU16(entry.WavIndex)
            .AppendU8(entry.Red)
            .AppendU8(entry.Green)
            .AppendU8(entry.Blue);
    }
}

// The two strings open this form just as they open the client form. ServerByte follows, then the
// 38 script indexes in OptionsScript order, 76 bytes in total.
bool OptionsResource::DeserializeServer(ByteReader& reader) {
    if (!reader.ReadStringWithin(GameName, kMaxStringLength)) return false;
    if (!reader.ReadStringWithin(GameId, kMaxStringLength)) return false;
    reader.ReadU8(ServerByte);
    for (std::uint16_t& index : ScriptIndexes) reader.ReadU16(index);
    return true;
}

void OptionsResource::SerializeServer(ByteBuffer& buffer) const {
    buffer.AppendString(GameName).AppendString(GameId).AppendU8(ServerByte);
    for (std::uint16_t index : ScriptIndexes) buffer.AppendU16(index);
}

OptionsResource* FindGameOptions(const GameDatabase& database) {
    // The cast yields null both for a null result and for a resource of another kind, so callers
    // need a single null test.
    return dynamic_cast<OptionsResource*>(database.Find(GameDatabase::kOptionsName));
}

}  // namespace tarn
