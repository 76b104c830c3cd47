// The listing of every field that names a resource, and rewriting those names.
#include "database/records/resource_references.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "every_reference.h"

namespace tarn {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Turns references into text, so that a failed comparison prints readable lines. Order is kept, so
// the expected lines must be in listing order too.
std::vector<std::string> Lines(const std::vector<ResourceReference>& references) {
    std::vector<std::string> lines;
    for (const ResourceReference& reference : references)
        lines.push_back(DescribeReference(reference));
    return lines;
}

TEST(ResourceReferences, EveryKindOfFieldIsListedForItsOwnTypeOnly) {
    GameDatabase database;
    test::BuildEveryReference(database);
    for (const test::ReferenceTarget& target : test::EveryReferenceTarget()) {
        SCOPED_TRACE(target.Name);
        EXPECT_EQ(Lines(ReferencesTo(database, target.Name, target.Type)), target.Lines);
    }
    // The same name in a field of another type, or in a script field, is no reference.
    EXPECT_THAT(ReferencesTo(database, "CAVE", ResourceType::Image), IsEmpty());
    EXPECT_THAT(ReferencesTo(database, "SONG", ResourceType::Wav), IsEmpty());
    // An empty name matches nothing, so unset fields never count as references to a record.
    EXPECT_THAT(ReferencesTo(database, "", ResourceType::Map), IsEmpty());
    EXPECT_EQ(CountHolders(ReferencesTo(database, "PIC", ResourceType::Image)), 3u);
}

TEST(ResourceReferences, SetNameRewritesEveryKindAndKeepsTheCellBytesAroundTheName) {
    GameDatabase database;
    test::BuildEveryReference(database);
    for (const test::ReferenceTarget& target : test::EveryReferenceTarget()) {
        SCOPED_TRACE(target.Name);
        // The new name is longer than the old one, so names stored inside cell bytes have to grow
        // and not just be overwritten in place.
        const std::string renamed = std::string("NEW_") + target.Name + "_LONGER";
        for (const ResourceReference& reference : ReferencesTo(database, target.Name, target.Type))
            reference.SetName(renamed);
        EXPECT_THAT(ReferencesTo(database, target.Name, target.Type), IsEmpty());
        // The same lines are expected after the rename, so a description tells where a reference
        // sits and not which name it holds.
        EXPECT_EQ(Lines(ReferencesTo(database, renamed, target.Type)), target.Lines);
    }
    auto& town = dynamic_cast<MapResource&>(*database.Find("TOWN"));
    const CellBytes& warp = town.AttributeData(1, 2);
    // The length 17 is the two leading bytes plus the 15 letters of the new name. The closing NUL
    // is added separately because the count leaves out the literal's own.
    const std::string expected = std::string("\x09\x08NEW_CAVE_LONGER", 17) + '\0';
    EXPECT_EQ(std::string(warp.begin(), warp.end()), expected);
    const CellBytes& wav = town.AttributeData(7, 8);
    EXPECT_EQ(std::string(wav.begin(), wav.end()), std::string("\x04NEW_HIT_LONGER", 15) + '\0');
    // Script names stay as they were.
    const CellBytes& script = town.AttributeData(9, 9);
    // These bytes spell the name of a renamed map but belong to a script attribute, so the type of
    // the field decides and not the text.
    EXPECT_EQ(std::string(script.begin(), script.end()), std::string("CAVE", 4) + '\0');
    EXPECT_EQ(town.JoinScript, "CAVE");
    EXPECT_EQ(town.Sectors[1]->JoinScript, "SONG");
}

TEST(ResourceReferences, ARecordWithEmptyFieldsNamesNothing) {
    GameDatabase database;
    // Must come first, as it puts in place the options record that is looked up and dereferenced
    // below.
    NewDatabase(database);
    Resource& map = test::AddNamed(database, ResourceType::Map, "EMPTY");
    EXPECT_THAT(ListReferences(map), IsEmpty());
    EXPECT_THAT(ListReferences(*database.Find(GameDatabase::kOptionsName)), IsEmpty());
}

}  // namespace
}  // namespace tarn
