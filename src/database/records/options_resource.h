#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/records/field_list.h"
#include "database/records/resource.h"

namespace tarn {

// One entry of the options' tile table per tile number of the tile image
// (entry 0 stands for no tile).
struct TileEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::string Wav;  // wav resource played on the tile
    std::uint16_t WavIndex = Resource::kNoIndex;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Text("Wav", s.Wav, NamesOf(ResourceType::Wav));
        v.Number("Red", s.Red);
        v.Number("Green", s.Green);
        v.Number("Blue", s.Blue);
    }
};

// The 38 global event scripts, in stored order.
enum class OptionsScript : int {
    PlayerDie,
    PlayerSpawn,
    PlayerDestroy,
    PlayerJoin,
    PlayerPart,
    PlayerLook,
    PlayerAttack,
    PlayerCommand,
    PlayerWhisper,
    PlayerSay,
    PlayerYell,
    PlayerTell,
    PlayerEmote,
    PlayerWalk,
    MapJoin,
    MapPart,
    SectorJoin,
    SectorPart,
    ServerLoad,
    ServerSave,
    ServerTimer,
    ObjectSpawn,
    ObjectDestroy,
    ObjectActivate,
    ObjectDeactivate,
    ObjectLook,
    ObjectGet,
    ObjectDrop,
    SkillActivate,
    SkillLook,
    NpcSpawn,
    NpcDestroy,
    NpcDie,
    NpcAttack,
    NpcSee,
    NpcHear,
    NpcReceive,
    NpcLook,
};
inline constexpr int kOptionsScriptCount = 38;

// Field name, editor label and required signature of one options script.
struct OptionsScriptInfo {
    const char* Field;  // e.g. "PlayerDieScript"
    const char* Label;  // e.g. "Player Die Script:"
    int Parameters;
    bool Returns;
};
// The 38 entries in stored order.
const std::array<OptionsScriptInfo, kOptionsScriptCount>& OptionsScripts();

// Game-wide settings: names, server address, interface images, click sound,
// shows, global scripts, user-data captions and the tile table.
class OptionsResource : public Resource {
public:
    static constexpr int kUserLabelCount = 6;
    using UserLabels = std::array<std::string, kUserLabelCount>;
    // The six label sets, stored label by label across the sets.
    static constexpr std::array<const char*, 6> kUserLabelFields = {
        "ObjectUserLabels", "NpcUserLabels", "SkillUserLabels",
        "ClassUserLabels",  "MapUserLabels", "SectorUserLabels"};

    OptionsResource();

    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool Check(const GameDatabase& database, const ProgressCallback& progress,
               const ErrorCallback& error) override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
    bool DeserializeServer(ByteReader& reader) override;
    void SerializeServer(ByteBuffer& buffer) const override;
    ResourceType GetType() const override { return ResourceType::Options; }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        constexpr TextRule image = NamesOf(ResourceType::Image);
        constexpr TextRule show = NamesOf(ResourceType::Show);
        v.Name(s);
        v.Text("GameName", s.GameName);
        v.Text("GameId", s.GameId);
        v.Text("ServerIp", s.ServerIp);
        v.Number("ClientByte", s.ClientByte);
        v.Number("ServerByte", s.ServerByte);
        v.Numbers("ClientNumbers", s.ClientNumbers);
        v.Text("ClickWav", s.ClickWav, NamesOf(ResourceType::Wav));
        v.Text("TileImage", s.TileImage, image);
        v.Text("ControlImage", s.ControlImage, image);
        v.Text("ScreenImage", s.ScreenImage, image);
        v.Text("FormImage", s.FormImage, image);
        v.Text("ObjectImage", s.ObjectImage, image);
        v.Text("CursorImage", s.CursorImage, image);
        v.Text("SkillImage", s.SkillImage, image);
        for (int i = 0; i < kOptionsScriptCount; ++i) {
            v.Text(OptionsScripts()[i].Field, s.ScriptNames[i], kScriptName);
        }
        v.Text("IntroShow", s.IntroShow, show);
        v.Text("CreditsShow", s.CreditsShow, show);
        v.Text("StoryShow", s.StoryShow, show);
        v.Labels(kUserLabelFields,
                 std::array{&s.ObjectUserLabels, &s.NpcUserLabels, &s.SkillUserLabels,
                            &s.ClassUserLabels, &s.MapUserLabels, &s.SectorUserLabels});
        v.List("TileTable", s.TileTable, kWordCountedList);
    }

    // Builds a table of count entries; the first min(count, TileCount())
    // keep their values, new ones get the defaults.
    bool ResizeTileTable(std::uint16_t count);
    std::uint16_t TileCount() const { return static_cast<std::uint16_t>(TileTable.size()); }

    std::string& Script(OptionsScript which) { return ScriptNames[static_cast<int>(which)]; }
    const std::string& Script(OptionsScript which) const {
        return ScriptNames[static_cast<int>(which)];
    }
    std::uint16_t ScriptIndex(OptionsScript which) const {
        return ScriptIndexes[static_cast<int>(which)];
    }

    std::string GameName;
    std::string GameId;  // media directory and base name of the exported files
    std::string ServerIp;
    std::string TileImage;
    std::string ControlImage;
    std::string ScreenImage;
    std::string FormImage;
    std::string ObjectImage;
    std::string CursorImage;
    std::string SkillImage;
    std::string ClickWav;
    std::array<std::string, kOptionsScriptCount> ScriptNames;  // by OptionsScript
    std::string IntroShow;
    std::string CreditsShow;
    std::string StoryShow;
    UserLabels ObjectUserLabels;
    UserLabels NpcUserLabels;
    UserLabels SkillUserLabels;
    UserLabels ClassUserLabels;
    UserLabels MapUserLabels;
    UserLabels SectorUserLabels;
    std::vector<TileEntry> TileTable;

    std::uint16_t TileImageIndex = kNoIndex;
    std::uint16_t ControlImageIndex = kNoIndex;
    std::uint16_t ScreenImageIndex = kNoIndex;
    std::uint16_t FormImageIndex = kNoIndex;
    std::uint16_t ObjectImageIndex = kNoIndex;
    std::uint16_t CursorImageIndex = kNoIndex;
    std::uint16_t SkillImageIndex = kNoIndex;
    std::uint16_t ClickWavIndex = kNoIndex;
    std::uint16_t IntroShowIndex = kNoIndex;
    std::uint16_t CreditsShowIndex = kNoIndex;
    std::uint16_t StoryShowIndex = kNoIndex;
    // Kept from the file and carried into the exported files; no editor.
    std::uint8_t ClientByte = 0;
    std::array<std::array<std::int32_t, 6>, 4> ClientNumbers{};
    std::array<std::uint16_t, kOptionsScriptCount> ScriptIndexes;  // by OptionsScript
    std::uint8_t ServerByte = 0;
};

// The database's options resource ("GAME_OPTIONS"), or none when it has none
// or the name belongs to another kind.
OptionsResource* FindGameOptions(const GameDatabase& database);

}  // namespace tarn
