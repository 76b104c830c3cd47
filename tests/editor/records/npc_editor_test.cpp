// The NPC editor as a designer uses it.
#include <gtest/gtest.h>

#include "database/records/npc_resource.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "record_editor_fixture.h"

namespace tarn {
namespace {

using test::Designer;

// Opens one NPC record in its form, changes nearly every row and checks that Ok stores each value
// in its own field, while Cancel stores none. The table of script rows drives three loops: one
// tries each picker, one types a value into each field and one compares the record. The steps are
// queued first and run in Play(), so the record is read only after that.
const std::string kCaption = "Editing NPC Resource \"GUARD\"";

// Ties a row's label to the member it must be stored in. The member pointer lets one loop check
// each script through guard.*row.Field.
struct ScriptRow {
    const char* Label;
    const char* PickerTitle;
    std::string NpcResource::*Field;
};
// The picker titles are written out because they do not follow from the labels: "Recv Script:"
// opens "Select a Receive Script", and the attack picker says "an".
const ScriptRow kScripts[] = {
    {"Spawn Script:", "Select a Spawn Script", &NpcResource::SpawnScript},
    {"Destroy Script:", "Select a Destroy Script", &NpcResource::DestroyScript},
    {"Die Script:", "Select a Die Script", &NpcResource::DieScript},
    {"Attack Script:", "Select an Attack Script", &NpcResource::AttackScript},
    {"See Script:", "Select a See Script", &NpcResource::SeeScript},
    {"Hear Script:", "Select a Hear Script", &NpcResource::HearScript},
    {"Recv Script:", "Select a Receive Script", &NpcResource::RecvScript},
    {"Look Script:", "Select a Look Script", &NpcResource::LookScript},
};

using NpcEditorTest = test::RecordEditorTest;

TEST_F(NpcEditorTest, EveryRowIsStoredAtOkAndTheFlagsAreKept) {
    Start();
    Options().NpcUserLabels = {"Gold", "Mood", "Faction", "Home", "Level", "Kind"};
    auto& guard = Add<NpcResource>("GUARD");
    guard.Name = "Guard";
    // The form has no row for the flags, so Ok must hand this value back untouched.
    guard.Flags = 0x5A;
    guard.Sprite = "SOLDIER";
    guard.Sight = 200;
    guard.SeeScript = "OLD_SEE";
    // Only the last value is set, which shows that the sixth label, "Kind:", belongs to the sixth
    // number.
    guard.UserData = {0, 0, 0, 0, 0, -7};
    ThenEdit("GUARD");
    Then("the form shows the record", [&] {
        Form* form = FormTitled(kCaption);
        if (form == nullptr) return false;
        EXPECT_EQ(form->Width, 415);
        EXPECT_EQ(form->Height, 575);
        EXPECT_EQ(GetFocus(), FieldBeside(form, "Name:"));
        EXPECT_EQ(FieldBeside(form, "Sprite Image:")->Text, "SOLDIER");
        EXPECT_NE(ButtonBeside(form, "Sprite Image:", "View"), nullptr);
        EXPECT_NE(ButtonBeside(form, "Sprite Image:", "Select"), nullptr);
        EXPECT_EQ(SliderValue(form, "Sight:"), "200");
        EXPECT_EQ(FieldBeside(form, "See Script:")->Text, "OLD_SEE");
        EXPECT_EQ(FieldBeside(form, "Kind:")->Text, "-7");
        EXPECT_EQ(
            Designer::Labels(form),
            (std::vector<std::string>{
                "Name:",       "Sprite Image:", "Life Points:",    "Hit Points:",  "Hearing:",
                "Sight:",      "Spawn Script:", "Destroy Script:", "Die Script:",  "Attack Script:",
                "See Script:", "Hear Script:",  "Recv Script:",    "Look Script:", "Gold:",
                "Mood:",       "Faction:",      "Home:",           "Level:",       "Kind:"}));
        for (const auto& child : form->Children())
            EXPECT_LE(child->Y + child->Height, form->Height - 2);
        return true;
    });
    // Tab follows the rows: from the name to the sprite field.
    Then("press Tab", [&] {
        designer.Type("\t");
        return true;
    });
    Then("the sprite field has the focus",
         [&] { return GetFocus() == FieldBeside(FormTitled(kCaption), "Sprite Image:"); });
    // Each script's "Select" opens the script picker with its title; Cancel
    // leaves the field as it was.
    for (const ScriptRow& row : kScripts) {
        // The picker has to close before the next row's button is pressed, hence the wait at the
        // end of each round.
        ThenPressBeside(kCaption, row.Label, "Select");
        ThenPress(row.PickerTitle, "Cancel");
        ThenClosed(row.PickerTitle);
    }
    ThenRetype(kCaption, "Name:", "Watchman");
    ThenRetype(kCaption, "Sprite Image:", "WATCH");
    // The record's points start at 0, so the number of steps is the value expected at the end: 3,
    // 1 and 2.
    ThenStepUp(kCaption, "Life Points:", 3);
    ThenStepUp(kCaption, "Hit Points:");
    ThenStepUp(kCaption, "Hearing:", 2);
    // The text contains the row's own label and is therefore different in each field, so two
    // swapped scripts would fail the comparison after Play().
    for (const ScriptRow& row : kScripts)
        ThenRetype(kCaption, row.Label, std::string("S_") + row.Label);
    ThenRetype(kCaption, "Gold:", "100");
    // One below the smallest 32-bit number, so it is held at INT32_MIN and does not wrap round to
    // a positive value.
    ThenRetype(kCaption, "Kind:", "-2147483649");
    ThenPress(kCaption, "Ok");
    ThenClosed(kCaption);
    Play();
    EXPECT_EQ(guard.Name, "Watchman");
    EXPECT_EQ(guard.Sprite, "WATCH");
    EXPECT_EQ(guard.LifePoints, 3);
    EXPECT_EQ(guard.HitPoints, 1);
    EXPECT_EQ(guard.Hearing, 2);
    // The slider was not moved, so 200 stays, as does SeeScript's row until it is retyped.
    EXPECT_EQ(guard.Sight, 200);
    for (const ScriptRow& row : kScripts)
        EXPECT_EQ(guard.*row.Field, std::string("S_") + row.Label);
    EXPECT_EQ(guard.UserData, (std::array<std::int32_t, 6>{100, 0, 0, 0, 0, INT32_MIN}));
    EXPECT_EQ(guard.Flags, 0x5A);
}

TEST_F(NpcEditorTest, CancelStoresNothing) {
    Start();
    auto& guard = Add<NpcResource>("GUARD");
    guard.Name = "Guard";
    ThenEdit("GUARD");
    ThenRetype(kCaption, "Name:", "Other");
    // Moves only the slider in the form. The record's 0 is what the check after Cancel must find.
    ThenStepUp(kCaption, "Sight:");
    ThenPress(kCaption, "Cancel");
    ThenClosed(kCaption);
    Play();
    EXPECT_EQ(guard.Name, "Guard");
    EXPECT_EQ(guard.Sight, 0);
}

}  // namespace
}  // namespace tarn
