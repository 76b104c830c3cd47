// Writes a starting corpus for fuzz_database: a database file holding one
// filled resource of every kind, and each kind's three forms behind the
// selector byte that picks their reader. Given a second directory, it writes
// the dump of that database there, the start of fuzz_database_load's corpus.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"
#include "database/records/skill_resource.h"
#include "database/text/database_json.h"

namespace {

// Puts the selector in front of the payload, the layout the fuzzer strips off again: it reads
// data[0] and passes on the rest. An existing file of that name is replaced, a path that can't be
// opened is skipped silently, and a payload of size 0 leaves a file of one byte.
void WriteSeed(const std::string& path, std::uint8_t selector, const std::uint8_t* data,
               std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fputc(selector, file);
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [LOAD_CORPUS_DIR]\n", argv[0]);
        return 1;
    }
    const std::string dir = argv[1];
    tarn::GameDatabase database;
    tarn::NewDatabase(database);
    auto map = std::make_unique<tarn::MapResource>();
    // The attribute data below spells this same name, ended by a zero byte, so the map refers to
    // itself and no second map is needed.
    map->SetResourceName("TOWN");
    map->Cell(1, 0).Attribute = 1;
    map->SetAttributeData(1, 0, {1, 2, 'T', 'O', 'W', 'N', 0});
    map->Cell(2, 0).Attribute = 8;
    map->SetAttributeData(2, 0, {'M', 0});
    map->AddSector()->Midi = "TUNE";
    // Ownership moves into the database here, so the map has to be filled completely before this
    // line.
    database.Add(std::move(map));
    auto cls = std::make_unique<tarn::ClassResource>();
    cls->SetResourceName("MAGE");
    cls->StartingSkills = {{"FIRE", 0xFFFF, 1}};
    database.Add(std::move(cls));
    for (tarn::ResourceType type :
         {tarn::ResourceType::Object, tarn::ResourceType::Npc, tarn::ResourceType::Wav,
          tarn::ResourceType::Midi, tarn::ResourceType::Image, tarn::ResourceType::Skill,
          tarn::ResourceType::Show}) {
        auto resource = tarn::CreateResource(type);
        // The kind's own word serves as the name, which gives each of these resources a different
        // one.
        resource->SetResourceName(std::string(tarn::ResourceTypeWord(type)));
        database.Add(std::move(resource));
    }
    if (argc == 3) {
        const std::string dump = tarn::DatabaseToJson(database).dump(2) + "\n";
        if (std::FILE* out = std::fopen((std::string(argv[2]) + "/seed-dump.json").c_str(), "wb")) {
            std::fwrite(dump.data(), 1, dump.size(), out);
            std::fclose(out);
        }
    }
    const std::string file = dir + "/seed-database.dat";
    // This file is only a stepping stone: it is read back below, then removed, so that the corpus
    // directory keeps just inputs that start with a selector.
    database.Save(file);
    // The whole file behind selector 0.
    {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        std::vector<std::uint8_t> bytes;
        // c is an int so that a 0xFF byte stays distinct from EOF. The null test comes first, so a
        // file that did not open gives an empty vector.
        for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;)
            bytes.push_back(static_cast<std::uint8_t>(c));
        if (in != nullptr) std::fclose(in);
        std::remove(file.c_str());
        WriteSeed(dir + "/seed-load", 0, bytes.data(), bytes.size());
    }
    tarn::ByteBuffer buffer;
    for (const auto& resource : database.Resources()) {
        const int type = static_cast<int>(resource->GetType());
        for (int form = 0; form < 3; ++form) {
            buffer.Reset();
            // The form numbers 0, 1 and 2 are the values the fuzzer casts to its Form, so this
            // order has to agree with that enumeration.
            if (form == 0) resource->Serialize(buffer);
            if (form == 1) resource->SerializeClient(buffer);
            if (form == 2) resource->SerializeServer(buffer);
            // Selector s >= 64 with 1 + s % 11 = type and (s / 11) % 3 = form.
            for (int s = 64; s < 256; ++s) {
                // Type 1 with form 0 stops at 66: 66 % 11 is 0 and 66 / 11 is 6, a multiple of 3.
                // The pairs repeat every 33 values, so for types 1 to 11 a match turns up by 96.
                if (1 + s % 11 == type && (s / 11) % 3 == form) {
                    // The name holds just type and form, so a later resource of the same kind
                    // overwrites the seeds of an earlier one.
                    WriteSeed(dir + "/seed-" + std::to_string(type) + "-" + std::to_string(form),
                              static_cast<std::uint8_t>(s), buffer.Data(), buffer.Length());
                    break;
                }
            }
        }
    }
    return 0;
}
