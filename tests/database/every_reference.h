// A database in which every kind of field that names a resource occurs, with
// the lines that list each target's references. Shared by the database, editor
// and command-line tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"

namespace tarn::test {

// One expected result: Name and Type pick the resource, and Lines holds the complete list of
// places that refer to it.
struct ReferenceTarget {
    const char* Name;
    ResourceType Type;
    std::vector<std::string> Lines;  // as DescribeReference words them, in database order
};

// Takes the reference before the move, because the unique_ptr is empty afterwards. The reference
// is good only while the database keeps the resource, so the name must be one that Add accepts.
inline Resource& AddNamed(GameDatabase& database, ResourceType type, const std::string& name) {
    std::unique_ptr<Resource> resource = CreateResource(type);
    resource->SetResourceName(name);
    Resource& added = *resource;
    database.Add(std::move(resource));
    return added;
}

// GAME_SCRIPTS and GAME_OPTIONS first, then the targets and holders. Script
// fields hold names of resources too: they must never count.
inline void BuildEveryReference(GameDatabase& database) {
    NewDatabase(database);
    for (const auto& [type, name] :
         std::vector<std::pair<ResourceType, const char*>>{{ResourceType::Image, "PIC"},
                                                           {ResourceType::Skill, "FIREBALL"},
                                                           {ResourceType::Map, "CAVE"},
                                                           {ResourceType::Object, "SWORD"},
                                                           {ResourceType::Wav, "HIT"},
                                                           {ResourceType::Midi, "SONG"},
                                                           {ResourceType::Show, "INTRO"}})
        AddNamed(database, type, name);
    // The order of these additions shows in the expected lines: PIC lists the options first, then
    // WARRIOR, then GUARD, and HIT lists the options before TOWN.
    auto& warrior =
        dynamic_cast<ClassResource&>(AddNamed(database, ResourceType::Class, "WARRIOR"));
    warrior.MaleSprite = "PIC";
    // Lower case still counts as a reference to PIC; a case-sensitive comparison would lose the
    // Female Sprite line.
    warrior.FemaleSprite = "pic";
    // OTHER names no resource here but takes the first slot. FIREBALL therefore sits at index 1
    // and is reported as starting skill 2, since skills are counted from one.
    warrior.StartingSkills.push_back({.Skill = "OTHER"});
    warrior.StartingSkills.push_back({.Skill = "FIREBALL"});
    auto& guard = dynamic_cast<NpcResource&>(AddNamed(database, ResourceType::Npc, "GUARD"));
    guard.Sprite = "PIC";
    guard.SeeScript = "CAVE";
    auto& town = dynamic_cast<MapResource&>(AddNamed(database, ResourceType::Map, "TOWN"));
    town.UpExit = "CAVE";
    town.DownExit = "CAVE";
    town.LeftExit = "CAVE";
    town.RightExit = "CAVE";
    town.JoinScript = "CAVE";
    // Gives a cell its kind and raw bytes. The resource name ends in a zero byte and starts at an
    // offset that depends on the kind: 2 for Warp and Npc, 6 for Object, 1 for Wav, 0 for Script.
    auto cell = [&](int column, int row, CellAttribute kind, std::vector<std::uint8_t> bytes) {
        town.Cell(column, row).Attribute = static_cast<std::uint8_t>(kind);
        town.SetAttributeData(column, row, bytes);
    };
    cell(1, 2, CellAttribute::Warp, {9, 8, 'C', 'A', 'V', 'E', 0});
    cell(3, 4, CellAttribute::Object, {1, 2, 3, 4, 5, 6, 'S', 'W', 'O', 'R', 'D', 0});
    cell(5, 6, CellAttribute::Npc, {7, 7, 'G', 'U', 'A', 'R', 'D', 0});
    cell(7, 8, CellAttribute::Wav, {4, 'H', 'I', 'T', 0});
    cell(9, 9, CellAttribute::Script, {'C', 'A', 'V', 'E', 0});
    // One call makes index 1 usable, so a new map already has a sector 0. The expected line,
    // sector 1 Midi, uses this zero-based index.
    town.AddSector();
    town.Sectors[1]->Midi = "SONG";
    town.Sectors[1]->JoinScript = "SONG";
    auto& options = dynamic_cast<OptionsResource&>(*database.Find(GameDatabase::kOptionsName));
    for (std::string* image :
         {&options.TileImage, &options.ControlImage, &options.ScreenImage, &options.FormImage,
          &options.ObjectImage, &options.CursorImage, &options.SkillImage})
        *image = "PIC";
    options.ClickWav = "HIT";
    options.IntroShow = options.CreditsShow = options.StoryShow = "INTRO";
    // Makes entries 0 and 1. The expected line says tile 1, so tiles are counted from zero, unlike
    // starting skills.
    options.ResizeTileTable(2);
    options.TileTable[1].Wav = "HIT";
}

// Keep this in step with BuildEveryReference: a new reference there needs its line here, in the
// right place. WARRIOR and TOWN are left out because nothing refers to them.
inline std::vector<ReferenceTarget> EveryReferenceTarget() {
    return {
        {"PIC",
         ResourceType::Image,
         {"options: Tile Image", "options: Control Image", "options: Screen Image",
          "options: Form Image", "options: Object Image", "options: Cursor Image",
          "options: Skill Image", "class WARRIOR: Male Sprite", "class WARRIOR: Female Sprite",
          "npc GUARD: Sprite"}},
        {"FIREBALL", ResourceType::Skill, {"class WARRIOR: starting skill 2"}},
        {"CAVE",
         ResourceType::Map,
         {"map TOWN: Up Exit", "map TOWN: Down Exit", "map TOWN: Left Exit", "map TOWN: Right Exit",
          "map TOWN: cell (1, 2) Warp"}},
        {"SWORD", ResourceType::Object, {"map TOWN: cell (3, 4) Object"}},
        {"GUARD", ResourceType::Npc, {"map TOWN: cell (5, 6) NPC"}},
        {"HIT",
         ResourceType::Wav,
         {"options: Click Wav", "options: tile 1 Wav", "map TOWN: cell (7, 8) Wav"}},
        {"SONG", ResourceType::Midi, {"map TOWN: sector 1 Midi"}},
        {"INTRO",
         ResourceType::Show,
         {"options: Intro Show", "options: Credits Show", "options: Story Show"}},
    };
}

}  // namespace tarn::test
