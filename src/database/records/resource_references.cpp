/*
 * Finds the places where one resource names another and gives each a function that rewrites the
 * name in place. ListReferences picks a routine by the holder's concrete class, and ReferenceList
 * gathers the results from plain string fields and from names embedded in map cell data.
 * ReferencesTo runs this over a whole database and keeps the matches, which DescribeReference and
 * CountHolders then turn into text and a number. The entries point into the live records, so they
 * must not outlive the holder. The script names of the options are not listed.
 */
#include "database/records/resource_references.h"

#include <cstring>
#include <set>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource.h"
#include "database/records/resource_name.h"

namespace tarn {

namespace {

// Collects the fields of one record; empty names are no references.
class ReferenceList {
public:
    // Keeps references to both arguments, so it may live no longer than the holder and the output
    // vector.
    ReferenceList(Resource& holder, std::vector<ResourceReference>& out)
        : holder_(holder), out_(out) {}

    void Field(std::string& field, ResourceType target, std::string label) {
        if (field.empty()) return;
        // The rename function writes through this pointer. Resizing the vector that contains the
        // field, such as TileTable, would leave it dangling, so the list has to be built anew
        // after that.
        std::string* place = &field;
        out_.push_back({&holder_, target, std::move(label), field,
                        [place](const std::string& name) { *place = name; }});
    }

    // A name inside cell (column, row)'s attribute data, NUL-terminated from
    // offset on.
    void CellName(MapResource& map, int column, int row, std::size_t offset, ResourceType target,
                  std::string label) {
        const CellBytes& data = map.AttributeData(column, row);
        // Data too short to reach offset holds no name, and neither does data without a NUL from
        // there on; both are passed over silently.
        if (data.size() <= offset) return;
        const void* nul = std::memchr(data.data() + offset, 0, data.size() - offset);
        if (nul == nullptr) return;
        // This is the position of the NUL counted from the start of the data. With offset 2 and
        // the name "ab" in bytes 2 and 3, end is 4 and the name's length is 4 - 2 = 2.
        const std::size_t end = static_cast<const std::uint8_t*>(nul) - data.data();
        std::string name(reinterpret_cast<const char*>(data.data() + offset), end - offset);
        if (name.empty()) return;
        MapResource* place = &map;
        out_.push_back({&holder_, target, std::move(label), name,
                        [place, column, row, offset, end](const std::string& newName) {
                            // The cell is fetched again when the rename runs, but offset and end
                            // date from the listing. Once the data has changed, by this rename or
                            // otherwise, a fresh listing is needed.
                            const CellBytes& old = place->AttributeData(column, row);
                            std::vector<std::uint8_t> bytes(old.begin(), old.begin() + offset);
                            bytes.insert(bytes.end(), newName.begin(), newName.end());
                            // The tail begins at the old NUL, so the terminator and whatever
                            // follows it survive a name of another length. The bytes are assembled
                            // in a separate vector because old still refers to the cell's own
                            // data.
                            bytes.insert(bytes.end(), old.begin() + end, old.end());
                            place->SetAttributeData(column, row, bytes);
                        }});
    }

private:
    Resource& holder_;
    std::vector<ResourceReference>& out_;
};

void ListMap(MapResource& map, ReferenceList& list) {
    list.Field(map.UpExit, ResourceType::Map, "Up Exit");
    list.Field(map.DownExit, ResourceType::Map, "Down Exit");
    list.Field(map.LeftExit, ResourceType::Map, "Left Exit");
    list.Field(map.RightExit, ResourceType::Map, "Right Exit");
    for (int column = 0; column < MapResource::kColumns; ++column) {
        for (int row = 0; row < MapResource::kRows; ++row) {
            const MapCell& cell = map.Cell(column, row);
            const std::string at =
                "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") ";
            // The attribute decides how the cell's bytes are read: the name starts after 2 bytes
            // for a warp or an NPC, 6 for an object and 1 for a wav. Cells with other attributes
            // give no reference.
            switch (static_cast<CellAttribute>(cell.Attribute)) {
                case CellAttribute::Warp:
                    list.CellName(map, column, row, 2, ResourceType::Map, at + "Warp");
                    break;
                case CellAttribute::Object:
                    list.CellName(map, column, row, 6, ResourceType::Object, at + "Object");
                    break;
                case CellAttribute::Npc:
                    list.CellName(map, column, row, 2, ResourceType::Npc, at + "NPC");
                    break;
                case CellAttribute::Wav:
                    list.CellName(map, column, row, 1, ResourceType::Wav, at + "Wav");
                    break;
                default:
                    break;
            }
        }
    }
    for (std::size_t i = 0; i < map.Sectors.size(); ++i) {
        // Sectors are numbered from 0 in the label, as are tiles in ListOptions, whereas starting
        // skills count from 1.
        list.Field(map.Sectors[i]->Midi, ResourceType::Midi,
                   "sector " + std::to_string(i) + " Midi");
    }
}

void ListOptions(OptionsResource& options, ReferenceList& list) {
    const std::pair<std::string*, const char*> images[] = {
        {&options.TileImage, "Tile Image"},     {&options.ControlImage, "Control Image"},
        {&options.ScreenImage, "Screen Image"}, {&options.FormImage, "Form Image"},
        {&options.ObjectImage, "Object Image"}, {&options.CursorImage, "Cursor Image"},
        {&options.SkillImage, "Skill Image"}};
    for (const auto& [field, label] : images) list.Field(*field, ResourceType::Image, label);
    list.Field(options.ClickWav, ResourceType::Wav, "Click Wav");
    list.Field(options.IntroShow, ResourceType::Show, "Intro Show");
    list.Field(options.CreditsShow, ResourceType::Show, "Credits Show");
    list.Field(options.StoryShow, ResourceType::Show, "Story Show");
    for (std::size_t i = 0; i < options.TileTable.size(); ++i) {
        list.Field(options.TileTable[i].Wav, ResourceType::Wav,
                   "tile " + std::to_string(i) + " Wav");
    }
}

}  // namespace

std::vector<ResourceReference> ListReferences(Resource& holder) {
    std::vector<ResourceReference> out;
    ReferenceList list(holder, out);
    // A holder of a kind not tested here, such as an image or a show, gives an empty list.
    if (auto* map = dynamic_cast<MapResource*>(&holder)) {
        ListMap(*map, list);
    } else if (auto* options = dynamic_cast<OptionsResource*>(&holder)) {
        ListOptions(*options, list);
    } else if (auto* type = dynamic_cast<ClassResource*>(&holder)) {
        list.Field(type->MaleSprite, ResourceType::Image, "Male Sprite");
        list.Field(type->FemaleSprite, ResourceType::Image, "Female Sprite");
        for (std::size_t i = 0; i < type->StartingSkills.size(); ++i) {
            list.Field(type->StartingSkills[i].Skill, ResourceType::Skill,
                       "starting skill " + std::to_string(i + 1));
        }
    } else if (auto* npc = dynamic_cast<NpcResource*>(&holder)) {
        list.Field(npc->Sprite, ResourceType::Image, "Sprite");
    }
    return out;
}

std::vector<ResourceReference> ReferencesTo(const GameDatabase& database, std::string_view name,
                                            ResourceType type) {
    std::vector<ResourceReference> found;
    if (name.empty()) return found;
    // Each call lists the references of the whole database anew, so its cost grows with all
    // records and map cells, not with the number of matches.
    for (const auto& resource : database.Resources()) {
        for (ResourceReference& reference : ListReferences(*resource)) {
            // The kind the field expects must match as well as the name, so a map exit is not
            // returned when the same name is sought as an image. Moving the entry out is fine
            // because the temporary list ends with the loop.
            if (reference.Target == type && EqualsIgnoringCase(reference.Name, name))
                found.push_back(std::move(reference));
        }
    }
    return found;
}

std::string DescribeReference(const ResourceReference& reference) {
    std::string text(ResourceTypeWord(reference.Holder->GetType()));
    // The options are described by their word alone. For other kinds the name follows: with the
    // word "map", the name Town and the label "Up Exit", the text is "map Town: Up Exit".
    if (reference.Holder->GetType() != ResourceType::Options) {
        text += ' ';
        text += reference.Holder->ResourceName();
    }
    text += ": ";
    text += reference.Label;
    return text;
}

std::size_t CountHolders(const std::vector<ResourceReference>& references) {
    // The set drops repeats, so three references from one map and one from an NPC count as 2.
    std::set<const Resource*> holders;
    for (const ResourceReference& reference : references) holders.insert(reference.Holder);
    return holders.size();
}

}  // namespace tarn
