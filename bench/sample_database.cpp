/*
 * Fills a game database with made-up resources for measurements, in two shapes: groups of twenty
 * mixed resources, or a map in every fourth place. Both builders start from NewDatabase, put each
 * resource in through the Add helper, which hands back a reference for filling in the fields, and
 * go on until the database's own count reaches n. References between resources are plain names
 * made of a prefix and a number, so the numbering in one loop has to match that in the others.
 * Nothing here is drawn at random, so runs with the same n are comparable.
 */
#include "sample_database.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/scripts_resource.h"
#include "database/records/skill_resource.h"

namespace tarn::bench {
namespace {

std::string Name(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// The reference is taken before the move, since the pointer is empty afterwards. It outlives the
// move because ownership changes hands, not the object's address.
template <typename T>
T& Add(GameDatabase& database, std::string name) {
    auto resource = std::make_unique<T>();
    resource->SetResourceName(std::move(name));
    T& ref = *resource;
    database.Add(std::move(resource));
    return ref;
}

}  // namespace

// n must not be negative: the padding loop compares it as an unsigned number, which would turn -1
// into a huge target.
void BuildSampleDatabase(GameDatabase& database, int n) {
    NewDatabase(database);
    // Relies on NewDatabase having put a ScriptsResource under this name.
    auto& scripts = *dynamic_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"));
    std::vector<ScriptFunctionEntry> functions;
    // The script fields below pick from FN0 to FN199 with % 200, so this count and those
    // remainders must change together. FN5 gets 80, 2 and 1.
    for (int f = 0; f < 200; ++f) {
        functions.push_back({Name("FN", f), static_cast<std::uint32_t>(f * 16),
                             static_cast<std::uint8_t>(1 + f % 4),
                             static_cast<std::uint8_t>(f % 2)});
    }
    scripts.SourceText = std::string(20000, 'x');
    scripts.Compiled.SetFunctions(std::move(functions));
    // Keeps two places back and rounds down: n = 20000 gives 19998 / 20 = 999 groups, or 19980
    // resources. Below 22 there are no groups, so the divisions by groups in the loop are never
    // reached.
    const int groups = (n - 2) / 20;
    for (int g = 0; g < groups; ++g) {
        auto& map = Add<MapResource>(database, Name("MAP", g));
        map.UpExit = Name("MAP", (g + 1) % groups);
        map.JoinScript = Name("FN", g % 200);
        for (int c = 0; c < 50; c += 5) {
            MapCell& warp = map.Cell(c, 0);
            warp.Attribute = 1;
            const std::string target = Name("MAP", (g + c) % groups);
            // Two leading bytes, the name, then a zero, which is pushed separately because begin()
            // to end() leaves out a terminator. With 999 groups, map 0 at column 5 stores 1, 2,
            // 'M', 'A', 'P', '5', 0.
            CellBytes warpData = {1, 2};
            warpData.append(target.begin(), target.end());
            warpData.push_back(0);
            map.SetAttributeData(c, 0, std::move(warpData));
            MapCell& object = map.Cell(c, 1);
            object.Attribute = 3;
            // This object is added only further down in the same group; until then the name is
            // just text.
            const std::string item = Name("OBJ", g * 4);
            CellBytes objectData = {1, 0, 0, 0, 10, 0};
            objectData.append(item.begin(), item.end());
            objectData.push_back(0);
            map.SetAttributeData(c, 1, std::move(objectData));
        }
        for (int r = 0; r < 50; ++r) {
            for (int c = 0; c < 50; ++c)
                map.Cell(c, r).BgTile = static_cast<std::uint16_t>(r * 50 + c);
        }
        // 19 more resources per group: 20 in all with the map.
        for (int i = 0; i < 4; ++i) {
            auto& image = Add<ImageResource>(database, Name("IMG", g * 4 + i));
            image.FileName = Name("img", g * 4 + i) + ".bmp";
            image.Index = static_cast<std::uint16_t>(g * 4 + i);
        }
        for (int i = 0; i < 3; ++i) {
            // Numbers advance by four per group although three are made: group 0 has SKL0 to SKL2,
            // group 1 starts at SKL4. References to these must therefore use g * 4 plus 0, 1 or 2.
            auto& skill = Add<SkillResource>(database, Name("SKL", g * 4 + i));
            skill.ActivateScript = Name("FN", (g + i) % 200);
            skill.Index = static_cast<std::uint16_t>(g * 4 + i);
            auto& cls = Add<ClassResource>(database, Name("CLS", g * 4 + i));
            cls.MaleSprite = Name("IMG", g * 4);
            cls.FemaleSprite = Name("IMG", g * 4 + 1);
            cls.Description = std::string(200, 'd');
            cls.StartingSkills = {{Name("SKL", g * 4), 0xFFFF, 1},
                                  {Name("SKL", g * 4 + 2), 0xFFFF, 2}};
            auto& npc = Add<NpcResource>(database, Name("NPC", g * 4 + i));
            npc.Sprite = Name("IMG", g * 4 + 2);
            npc.SeeScript = Name("FN", (g + 3) % 200);
            npc.DieScript = Name("FN", (g + 5) % 200);
            auto& object = Add<ObjectResource>(database, Name("OBJ", g * 4 + i));
            object.GetScript = Name("FN", (g + 7) % 200);
            object.DropScript = Name("FN", (g + 9) % 200);
        }
        Add<WavResource>(database, Name("WAV", g)).FileName = Name("w", g) + ".wav";
        Add<MidiResource>(database, Name("MID", g)).FileName = Name("m", g) + ".mid";
        Add<ImageResource>(database, Name("PIC", g)).FileName = Name("p", g) + ".jpg";
    }
    // Pad with sounds to exactly n resources.
    for (int i = 0; database.Count() < static_cast<std::size_t>(n); ++i) {
        // If NewDatabase leaves two resources, n = 20000 needs 18 of these, PAD0 to PAD17.
        Add<WavResource>(database, Name("PAD", i)).FileName = "pad.wav";
    }
}

void BuildMapEveryFourthDatabase(GameDatabase& database, int n) {
    NewDatabase(database);
    for (int i = 0; database.Count() < static_cast<std::size_t>(n); ++i) {
        // Maps are numbered by i / 4 and the other kinds by i itself, so rounds 8 to 11 add MAP2,
        // IMG9, NPC10 and OBJ11.
        switch (i % 4) {
            case 0: {
                auto& map = Add<MapResource>(database, Name("MAP", i / 4));
                // Exits and warps name maps that exist, so the database
                // checks clean and exports.
                const int maps = std::max(n / 4, 1);
                map.UpExit = Name("MAP", (i / 4 + 1) % maps);
                for (int c = 0; c < 50; c += 5) {
                    MapCell& warp = map.Cell(c, 0);
                    warp.Attribute = 1;
                    // Column 0 leads back to the map itself. With 5000 maps, MAP4998 at column 5
                    // wraps round to MAP3.
                    const std::string target = Name("MAP", (i / 4 + c) % maps);
                    CellBytes data = {1, 2};
                    data.append(target.begin(), target.end());
                    data.push_back(0);
                    map.SetAttributeData(c, 0, std::move(data));
                }
                for (int r = 0; r < 50; ++r) {
                    for (int c = 0; c < 50; ++c) {
                        MapCell& cell = map.Cell(c, r);
                        cell.BgTile = static_cast<std::uint16_t>(r * 50 + c);
                        // Depends on i, so the ground differs between maps while the background is
                        // the same in each.
                        cell.GroundTile = static_cast<std::uint16_t>(i + c);
                        cell.Walls = static_cast<std::uint8_t>((r + c) & 15);
                    }
                }
                break;
            }
            case 1:
                Add<ImageResource>(database, Name("IMG", i)).FileName = Name("img", i) + ".bmp";
                break;
            case 2: {
                auto& npc = Add<NpcResource>(database, Name("NPC", i));
                // The image added in the round just before: NPC10 uses IMG9.
                npc.Sprite = Name("IMG", i - 1);
                break;
            }
            default: {
                auto& object = Add<ObjectResource>(database, Name("OBJ", i));
                object.Name = std::string(40, 'o');
                break;
            }
        }
    }
}

}  // namespace tarn::bench
