/*
 * Drives the record editors through simulated clicks and typing, and finds controls by caption and
 * position. The Then helpers queue steps; a step that returns false has not found its form or
 * control yet and is tried again, so the helpers look everything up anew and keep no pointers
 * between steps. The static finders work on one form, accept null and return null when nothing
 * matches, which lets a step pass their result straight on. Test pictures are written to disk as
 * real bitmap files and loaded through the normal media loader.
 */
#include "record_editor_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "gui/controls/button.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/scroll_bar.h"
#include "media_bridge/toolkit_media_loader.h"
#include "platform/window/window_message.h"

namespace tarn::test {

namespace fs = std::filesystem;

void WriteBitmapFile(const fs::path& path, int width, int height, PictureColour colour) {
    // Bitmap rows are padded to a multiple of 4 bytes. A width of 50 needs 150 bytes, and (150 +
    // 3) with the low two bits cleared is 152.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    // 54 bytes are the 14-byte file header and the 40-byte info header. The zero fill also
    // supplies the row padding and the header fields not set below, such as "no compression".
    std::vector<unsigned char> b(54 + stride * height, 0);
    // Copies the bytes in the machine's own order, which has to be little-endian to match the
    // format.
    auto put32 = [&b](std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    // A positive height means that the rows are stored from the bottom up.
    put32(22, static_cast<std::uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y) {
        // Row y = 0 goes last in the file, to match the bottom-up order.
        unsigned char* row = &b[54 + stride * (height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            // The format stores blue, green, red. The casts keep the low 8 bits after each shift,
            // so 0xFF0000 is written as 00 00 FF.
            row[x * 3] = static_cast<unsigned char>(c);
            row[x * 3 + 1] = static_cast<unsigned char>(c >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(c >> 16);
        }
    }
    WriteFile(path, std::string(b.begin(), b.end()));
}

// Looks the record up on each call and dereferences the result, so the database must already hold
// its options record.
OptionsResource& RecordEditorTest::Options() {
    return *static_cast<OptionsResource*>(Database().Find(GameDatabase::kOptionsName));
}

ImageResource& RecordEditorTest::AddPicture(const std::string& name, int width, int height,
                                            PictureColour colour) {
    // GameId names the directory for the file and is also passed to the loader, so it has to be
    // set before either uses it.
    if (Options().GameId.empty()) Options().GameId = "GAME";
    const std::string file = name + ".BMP";
    WriteBitmapFile(dir.Path() / Options().GameId / file, width, height, colour);
    auto& image = Add<ImageResource>(name);
    image.FileName = file;
    // Loading comes last because it needs both the file on disk and the FileName. A failure is
    // reported, but the image is still returned.
    EXPECT_TRUE(image.LoadMedia(ToolkitMediaLoader{}, Options().GameId));
    return image;
}

// Queues three stages: the menu choice, the name typed once the browser is open, and its Select
// button.
void RecordEditorTest::ThenEdit(const std::string& name) {
    ThenChoose({"Resource", "Edit Resource"});
    Then("type " + name + " into the browser", [this, name] {
        if (designer.FormTitled("Select a Resource to Edit") == nullptr) return false;
        designer.Type(name);
        return true;
    });
    ThenPress("Select a Resource to Edit", "Select");
}

void RecordEditorTest::ThenPress(const std::string& caption, const std::string& button) {
    Then("press " + button + " on " + caption,
         [this, caption, button] { return designer.Press(FormTitled(caption), button); });
}

// Clicking and typing are two steps, so that typing can wait until the field really has the focus.
void RecordEditorTest::ThenRetype(const std::string& caption, const std::string& label,
                                  const std::string& text) {
    Then("click the field " + label, [this, caption, label] {
        EditField* field = FieldBeside(FormTitled(caption), label);
        if (field == nullptr) return false;
        designer.ClickOn(field);
        return true;
    });
    Then("type " + text + " into " + label, [this, caption, label, text] {
        EditField* field = FieldBeside(FormTitled(caption), label);
        if (field == nullptr || GetFocus() != field) return false;
        // One backspace for each character the field holds at that moment, then the new text.
        // "OLD_DROP" takes eight.
        designer.Type(std::string(field->Text.size(), '\b') + text);
        return true;
    });
}

// Each click is a step of its own that finds the slider again, so a form rebuilt between clicks
// does no harm.
void RecordEditorTest::ThenStepUp(const std::string& caption, const std::string& label, int times) {
    for (int i = 0; i < times; ++i) {
        Then("step up " + label, [this, caption, label] {
            ScrollBar* slider = SliderBeside(FormTitled(caption), label);
            if (slider == nullptr || slider->IncButton == nullptr) return false;
            designer.ClickOn(slider->IncButton);
            return true;
        });
    }
}

void RecordEditorTest::ThenClickCheck(const std::string& caption, const std::string& text) {
    Then("click " + text, [this, caption, text] {
        Control* box = CheckNamed(FormTitled(caption), text);
        if (box == nullptr) return false;
        // Aims 6 pixels in from the left edge at half height.
        designer.ClickAt(box->AbsoluteX() + 6, box->AbsoluteY() + box->Height / 2);
        return true;
    });
}

void RecordEditorTest::ThenSee(const std::string& message, const std::string& button) {
    ThenAnswer(message, button);
}

// Also satisfied if the form never opened, so it belongs after a step that has already found the
// form.
void RecordEditorTest::ThenClosed(const std::string& caption) {
    Then(caption + " closes", [this, caption] { return FormTitled(caption) == nullptr; });
}

Control* RecordEditorTest::Beside(const Form* form, const std::string& label) {
    if (form == nullptr) return nullptr;
    const Control* found = nullptr;
    for (const auto& child : form->Children()) {
        // There is no break, so if two labels have the same text the last one counts.
        if (child->TypeId() == kTypeLabel && static_cast<const Label*>(child.get())->Text == label)
            found = child.get();
    }
    if (found == nullptr) return nullptr;
    Control* nearest = nullptr;
    for (const auto& child : form->Children()) {
        const int type = child->TypeId();
        // A control is on the row only if its Y equals the label's exactly. Buttons are left out
        // so that a Select button is never taken for the row's field.
        if (type == kTypeLabel || type == kTypeButton || child->Y != found->Y ||
            child->X <= found->X)
            continue;
        // The children need not be in order from left to right, so the smallest X is kept.
        if (nearest == nullptr || child->X < nearest->X) nearest = child.get();
    }
    return nearest;
}

// The type is checked before the cast, so a row with another kind of control gives null.
EditField* RecordEditorTest::FieldBeside(const Form* form, const std::string& label) {
    Control* control = Beside(form, label);
    return control && control->TypeId() == kTypeEditField ? static_cast<EditField*>(control)
                                                          : nullptr;
}

ScrollBar* RecordEditorTest::SliderBeside(const Form* form, const std::string& label) {
    Control* control = Beside(form, label);
    return control && control->TypeId() == kTypeHScrollBar ? static_cast<ScrollBar*>(control)
                                                           : nullptr;
}

EditField* RecordEditorTest::SliderField(const Form* form, const std::string& label) {
    const ScrollBar* slider = SliderBeside(form, label);
    if (slider == nullptr) return nullptr;
    for (const auto& child : form->Children()) {
        // Takes the first match in child order, not the nearest one.
        if (child->TypeId() == kTypeEditField && child->Y == slider->Y && child->X > slider->X)
            return static_cast<EditField*>(child.get());
    }
    return nullptr;
}

std::string RecordEditorTest::SliderValue(const Form* form, const std::string& label) {
    // The two failure texts differ, so a failed comparison tells whether the slider or its field
    // was missing.
    if (SliderBeside(form, label) == nullptr) return "<no slider>";
    const EditField* field = SliderField(form, label);
    return field ? field->Text : "<no value>";
}

void RecordEditorTest::ThenTypeNumber(const std::string& caption, const std::string& label,
                                      const std::string& text) {
    Then("click the number of " + label, [this, caption, label] {
        EditField* field = SliderField(FormTitled(caption), label);
        if (field == nullptr) return false;
        designer.ClickOn(field);
        return true;
    });
    Then("type " + text + " as " + label, [this, caption, label, text] {
        EditField* field = SliderField(FormTitled(caption), label);
        if (field == nullptr || GetFocus() != field) return false;
        // Backspace deletes to the left of the caret, so the caret first goes to the end for the
        // whole number to be cleared.
        designer.PressKey(platform::kKeyEnd);
        designer.Type(std::string(field->Text.size(), '\b') + text);
        return true;
    });
}

Control* RecordEditorTest::CheckNamed(const Form* form, const std::string& text) {
    if (form == nullptr) return nullptr;
    for (const auto& child : form->Children()) {
        const int type = child->TypeId();
        if ((type == kTypeCheckBox || type == kTypeRadioButton) &&
            static_cast<const CheckBox*>(child.get())->Text == text)
            return child.get();
    }
    return nullptr;
}

Control* RecordEditorTest::ButtonNamed(const Form* form, const std::string& caption) {
    if (form == nullptr) return nullptr;
    for (const auto& child : form->Children()) {
        if (child->TypeId() == kTypeButton &&
            static_cast<const Button*>(child.get())->Text == caption)
            return child.get();
    }
    return nullptr;
}

Control* RecordEditorTest::ButtonBeside(const Form* form, const std::string& label,
                                        const std::string& caption) {
    // The row is taken from the control beside the label. A label that is missing, or has only
    // buttons beside it, therefore gives null.
    const Control* field = Beside(form, label);
    if (field == nullptr) return nullptr;
    for (const auto& child : form->Children()) {
        if (child->TypeId() == kTypeButton && child->Y == field->Y &&
            static_cast<const Button*>(child.get())->Text == caption)
            return child.get();
    }
    return nullptr;
}

void RecordEditorTest::ThenPressBeside(const std::string& form, const std::string& label,
                                       const std::string& button) {
    Then("press " + button + " beside " + label, [this, form, label, button] {
        Control* pressed = ButtonBeside(FormTitled(form), label, button);
        if (pressed == nullptr) return false;
        designer.ClickOn(pressed);
        return true;
    });
}

std::uint32_t RecordEditorTest::ShownAt(const Form* form, int x, int y) const {
    // x and y are relative to the form and are moved to window coordinates here. The form must not
    // be null.
    return window.PresentedRgb(form->AbsoluteX() + x, form->AbsoluteY() + y);
}

}  // namespace tarn::test
