/*
 * Builds the options form as tabbed pages from constant tables, and refuses to store a game ID
 * that cannot be a single directory name. BuildRows walks the page table, giving each page a tab
 * button and a panel and turning its table rows into fields for the options resource; ShowPage
 * then makes one panel visible. Before storing, AcceptStore checks the text in the Game ID field.
 * The page table, the arrays of tabs and panels and the Tag of each tab share one page number, so
 * their order must agree.
 */
#include "editor/editors/options/options_editor.h"

#include <cstdio>
#include <span>

#include "database/designer_dialogue.h"
#include "database/records/options_resource.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/form_layout.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/panel.h"

namespace tarn {

namespace {

using Script = OptionsScript;

// One row of a page: a text field of the options, with the picker its
// "Select" button opens, if any.
struct OptionsRow {
    enum Kind { Plain, Pick, ScriptName };
    Kind RowKind = Plain;
    const char* Label = nullptr;  // script rows take the script's own label
    // A pointer to member, so the tables can be constant and are applied to whichever options
    // resource is being edited.
    std::string OptionsResource::*Field = nullptr;
    // Read for ScriptName rows only; the other kinds carry PlayerDie as a filler.
    Script Which = Script::PlayerDie;
    const char* PickerTitle = nullptr;
    // Read for Pick rows only, as script rows open the script function picker, which takes just a
    // title.
    ResourceType PickerType = ResourceType::Image;
};

constexpr OptionsRow Plain(const char* label, std::string OptionsResource::*field) {
    return {OptionsRow::Plain, label, field, Script::PlayerDie, nullptr, ResourceType::Image};
}
constexpr OptionsRow Pick(const char* label, std::string OptionsResource::*field, const char* title,
                          ResourceType type) {
    return {OptionsRow::Pick, label, field, Script::PlayerDie, title, type};
}
// Field stays null, so an event row cannot be taken for the Game ID or Server IP row in BuildRows.
constexpr OptionsRow Event(Script which, const char* title) {
    return {OptionsRow::ScriptName, nullptr, nullptr, which, title, ResourceType::Scripts};
}

using O = OptionsResource;
constexpr ResourceType kImage = ResourceType::Image;
constexpr ResourceType kShow = ResourceType::Show;

constexpr OptionsRow kServerRows[] = {
    Plain("Game Name:", &O::GameName),
    Plain("Game ID:", &O::GameId),
    Plain("Server IP:", &O::ServerIp),
    Event(Script::ServerLoad, "Select a Server Load Script"),
    Event(Script::ServerSave, "Select a Server Save Script"),
    Event(Script::ServerTimer, "Select a Server Timer Script"),
};
constexpr OptionsRow kClientRows[] = {
    Pick("Screen Image:", &O::ScreenImage, "Select a Screen Image", kImage),
    Pick("Control Image:", &O::ControlImage, "Select a Control Image", kImage),
    Pick("Form Image:", &O::FormImage, "Select a Form Image", kImage),
    Pick("Tile Image:", &O::TileImage, "Select a Tile Image", kImage),
    Pick("Cursor Image:", &O::CursorImage, "Select a Cursor Image", kImage),
    Pick("Object Image:", &O::ObjectImage, "Select an Object Image", kImage),
    Pick("Skill Image:", &O::SkillImage, "Select a Skill Image", kImage),
    Pick("Intro Show:", &O::IntroShow, "Select an Intro Show", kShow),
    Pick("Credits Show:", &O::CreditsShow, "Select a Credits Show", kShow),
    Pick("Story Show:", &O::StoryShow, "Select a Story Show", kShow),
    Pick("Click Wav:", &O::ClickWav, "Select a Click Wav", ResourceType::Wav),
};
constexpr OptionsRow kNpcRows[] = {
    Event(Script::NpcSpawn, "Select a NPC Spawn Script"),
    Event(Script::NpcDestroy, "Select a NPC Destroy Script"),
    Event(Script::NpcDie, "Select a NPC Die Script"),
    Event(Script::NpcSee, "Select a NPC See Script"),
    Event(Script::NpcHear, "Select a NPC Hear Script"),
    Event(Script::NpcLook, "Select a NPC Look Script"),
    Event(Script::NpcAttack, "Select a NPC Attack Script"),
    Event(Script::NpcReceive, "Select a NPC Receive Script"),
};
constexpr OptionsRow kObjectRows[] = {
    Event(Script::ObjectSpawn, "Select an Object Spawn Script"),
    Event(Script::ObjectDestroy, "Select an Object Destroy Script"),
    Event(Script::ObjectActivate, "Select an Object Activate Script"),
    Event(Script::ObjectDeactivate, "Select an Object Deactivate Script"),
    Event(Script::ObjectGet, "Select an Object Get Script"),
    Event(Script::ObjectDrop, "Select an Object Drop Script"),
    Event(Script::ObjectLook, "Select an Object Look Script"),
};
constexpr OptionsRow kPlayerRows[] = {
    Event(Script::PlayerSpawn, "Select a Player Spawn Script"),
    Event(Script::PlayerDestroy, "Select a Player Destroy Script"),
    Event(Script::PlayerDie, "Select a Player Die Script"),
    Event(Script::PlayerJoin, "Select a Player Join Script"),
    Event(Script::PlayerPart, "Select a Player Part Script"),
    Event(Script::PlayerLook, "Select a Player Look Script"),
    Event(Script::PlayerAttack, "Select a Player Attack Script"),
    Event(Script::PlayerCommand, "Select a Player Command Script"),
    Event(Script::PlayerWalk, "Select a Player Walk Script"),
    Event(Script::PlayerWhisper, "Select a Player Whisper Script"),
    Event(Script::PlayerSay, "Select a Player Say Script"),
    Event(Script::PlayerYell, "Select a Player Yell Script"),
    Event(Script::PlayerTell, "Select a Player Tell Script"),
    Event(Script::PlayerEmote, "Select a Player Emote Script"),
};
constexpr OptionsRow kSkillRows[] = {
    Event(Script::SkillActivate, "Select a Skill Activate Script"),
    Event(Script::SkillLook, "Select a Skill Look Script"),
};
constexpr OptionsRow kMapRows[] = {
    Event(Script::MapJoin, "Select a Map Join Script"),
    Event(Script::MapPart, "Select a Map Part Script"),
};
constexpr OptionsRow kSectorRows[] = {
    Event(Script::SectorJoin, "Select a Sector Join Script"),
    Event(Script::SectorPart, "Select a Sector Part Script"),
};

// A page: its tab, its field rows, then the six captions of one kind.
struct OptionsPage {
    const char* Tab;
    // A view of one of the tables above, which last as long as the program; empty for a page with
    // captions alone.
    std::span<const OptionsRow> Rows;
    // Null for a page without captions.
    O::UserLabels O::*Captions;
};

// The index is the page number. Server must stay first, because AcceptStore shows page 0 to bring
// up the Game ID field. Entries beyond kPageCount do not compile, but a missing one would leave a
// null tab caption.
const OptionsPage kPages[OptionsEditor::kPageCount] = {
    {"Server", kServerRows, nullptr},
    {"Client", kClientRows, nullptr},
    {"Class", {}, &O::ClassUserLabels},
    {"NPC", kNpcRows, &O::NpcUserLabels},
    {"Object", kObjectRows, &O::ObjectUserLabels},
    {"Player", kPlayerRows, nullptr},
    {"Skill", kSkillRows, &O::SkillUserLabels},
    {"Map", kMapRows, &O::MapUserLabels},
    {"Sector", kSectorRows, &O::SectorUserLabels},
};

constexpr int kTabWidth = 80;
constexpr int kTabHeight = 25;
// Pages 0 to 4 get the first line of tabs, the rest the second.
constexpr int kTabsPerFirstRow = 5;
constexpr int kPageX = 10;
// Below the second line of tabs, which starts at 57 and ends at 82.
constexpr int kPageY = 88;
constexpr int kPageWidth = 430;
constexpr int kPageHeight = 440;

}  // namespace

// MediaEditor uses the game ID as the directory it loads from, so it must be a single path
// component. ".." is refused only as the whole text: "my..game" passes, while "a/b" and "c:x" do
// not.
bool IsPlainGameId(std::string_view gameId) {
    if (gameId == "..") return false;
    for (char c : gameId) {
        if (c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

OptionsResource& OptionsEditor::Options() const {
    // Relies on CanOpen having found the right type, as static_cast does not check.
    return *static_cast<OptionsResource*>(EditedResource);
}

RecordEditor::FormShape OptionsEditor::Shape() const {
    FormShape shape;
    shape.Width = 450;
    shape.Height = 575;
    shape.Caption = EditorCaption("Options", EditedResource->ResourceName());
    shape.Grid.X = 5;
    shape.Grid.Y = 5;
    shape.Grid.LabelWidth = 165;
    shape.Grid.FieldWidth = 190;
    // Label, field and button take 165 + 190 + 60 = 415, which with the margin of 5 fits the page
    // width of 430.
    shape.Grid.ButtonWidth = 60;
    return shape;
}

bool OptionsEditor::CanOpen() {
    // A null pointer fails this test as well as a record of another type.
    return dynamic_cast<OptionsResource*>(EditedResource) != nullptr;
}

bool OptionsEditor::BuildRows(FormRows& rows) {
    Form& form = rows.TheForm();
    OptionsResource& options = Options();
    EditField* serverIp = nullptr;
    for (int page = 0; page < kPageCount; ++page) {
        const int column = page < kTabsPerFirstRow ? page : page - kTabsPerFirstRow;
        const int line = page < kTabsPerFirstRow ? 0 : 1;
        RadioButton* tab = CreateRadioButton(&form, 10 + column * (kTabWidth + 5),
                                             30 + line * (kTabHeight + 2), kTabWidth, kTabHeight);
        Panel* panel =
            tab ? CreatePanel(&form, kPageX, kPageY, kPageWidth, kPageHeight, true) : nullptr;
        if (panel == nullptr) return false;
        tab->SetText(kPages[page].Tab);
        // The page number travels in the tab itself, so one handler body serves them all.
        tab->Tag = static_cast<uint32_t>(page);
        tab->ClickHandler = [this](Control* clicked) { ShowPage(static_cast<int>(clicked->Tag)); };
        panel->SetTransparent(true);
        // The panels all lie on the same spot, so each starts hidden until ShowPage picks one.
        panel->SetVisible(false);
        tabs_[page] = tab;
        pages_[page] = panel;

        rows.SetParent(panel);
        // Each panel has its own coordinates, so rows start again at its top left.
        rows.MoveTo(rows.Grid().X, rows.Grid().Y);
        for (const OptionsRow& row : kPages[page].Rows) {
            EditField* edit = nullptr;
            switch (row.RowKind) {
                case OptionsRow::Plain:
                    edit = rows.Text(row.Label, 255, options.*row.Field);
                    break;
                case OptionsRow::Pick:
                    edit = rows.Text(row.Label, 255, options.*row.Field,
                                     FieldPicker::Resource(row.PickerTitle, row.PickerType));
                    break;
                case OptionsRow::ScriptName:
                    // The script's number indexes OptionsScripts(), so that table must keep the
                    // order of the OptionsScript values.
                    edit = rows.Text(OptionsScripts()[static_cast<int>(row.Which)].Label, 255,
                                     options.Script(row.Which),
                                     FieldPicker::ScriptFunction(row.PickerTitle));
                    break;
            }
            if (edit == nullptr) return false;
            if (row.Field == &O::ServerIp) serverIp = edit;
            if (row.Field == &O::GameId) gameId_ = edit;
        }
        if (kPages[page].Captions != nullptr) {
            O::UserLabels& captions = options.*kPages[page].Captions;
            for (int i = 0; i < O::kUserLabelCount; ++i) {
                char label[32];
                std::snprintf(label, sizeof label, "User Label %i:", i);
                if (rows.Text(label, 255, captions[i]) == nullptr) return false;
            }
        }
    }
    // Undoes the SetParent of the loop, so that the last page is not left as the parent for what
    // comes after.
    rows.SetParent(nullptr);
    ShowPage(0);
    if (serverIp != nullptr) SetFocus(serverIp);
    return true;
}

void OptionsEditor::ShowPage(int page) {
    if (page < 0 || page >= kPageCount) return;
    for (int k = 0; k < kPageCount; ++k) {
        if (Panel* panel = pages_[k].Get()) panel->SetVisible(k == page);
        // Set on each tab, so the checked one also follows when the page is changed from code, as
        // AcceptStore does.
        if (RadioButton* tab = tabs_[k].Get()) tab->SetChecked(k == page);
    }
    shownPage_ = page;
}

bool OptionsEditor::AcceptStore() {
    const EditField* gameId = gameId_.Get();
    // Without the field there is nothing to check, and storing goes on.
    if (gameId == nullptr || IsPlainGameId(gameId->Text)) return true;
    const std::string text =
        "Error: Game ID \"" + gameId->Text + "\" is not a valid directory name!";
    // Made before the message is shown, as the editor may be gone by the time it returns.
    EditorWait guard(*this);
    Context().Dialogue().ShowMessage(text);
    // Nothing is stored; the form stays open with the field to correct.
    if (!guard.StillValid()) return false;
    // The designer may be on another page; the field's page must be shown before it gets the
    // focus.
    ShowPage(0);
    if (EditField* field = gameId_.Get()) SetFocus(field);
    return false;
}

}  // namespace tarn
