// The record editors as a designer uses them: resources made in the database,
// opened through Resource > Edit Resource, fields found by their labels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "database/records/options_resource.h"
#include "editor_gui_fixture.h"

namespace tarn {
class Control;
class EditField;
class Form;
class ImageResource;
class ScrollBar;
}  // namespace tarn

namespace tarn::test {

// A picture for test images: colour(x, y) as 0x00RRGGBB.
using PictureColour = std::uint32_t (*)(int x, int y);

// A 24-bit bitmap file of the given size.
void WriteBitmapFile(const std::filesystem::path& path, int width, int height,
                     PictureColour colour);

class RecordEditorTest : public EditorGuiTest {
protected:
    template <typename Record>
    Record& Add(const std::string& name) {
        auto record = std::make_unique<Record>();
        record->SetResourceName(name);
        Record& added = *record;
        EXPECT_TRUE(Database().Add(std::move(record)));
        return added;
    }
    OptionsResource& Options();
    // An image resource whose picture is a bitmap written into the media
    // directory (the options' GameId, set to "GAME" when empty) and loaded.
    ImageResource& AddPicture(const std::string& name, int width, int height, PictureColour colour);

    // Resource > Edit Resource, the name typed into the browser, Select.
    void ThenEdit(const std::string& name);
    // Steps that wait for the form with this caption, then act on it.
    void ThenPress(const std::string& caption, const std::string& button);
    // Clicks into the field beside label and types text over what it held.
    void ThenRetype(const std::string& caption, const std::string& label, const std::string& text);
    // Clicks the step button at the right end of the slider beside label.
    void ThenStepUp(const std::string& caption, const std::string& label, int times = 1);
    void ThenClickCheck(const std::string& caption, const std::string& text);
    void ThenSee(const std::string& message, const std::string& button = "OK");
    void ThenClosed(const std::string& caption);

    Form* FormTitled(const std::string& caption) const { return designer.FormTitled(caption); }
    // The control right of the label with this text on the form's row.
    static Control* Beside(const Form* form, const std::string& label);
    static EditField* FieldBeside(const Form* form, const std::string& label);
    static ScrollBar* SliderBeside(const Form* form, const std::string& label);
    // The number field right of a slider, which shows and types its value.
    static EditField* SliderField(const Form* form, const std::string& label);
    // The text of that field (the slider's value).
    static std::string SliderValue(const Form* form, const std::string& label);
    // Clicks the slider's number field, clears it and types text.
    void ThenTypeNumber(const std::string& caption, const std::string& label,
                        const std::string& text);
    // The check box or radio button with this caption.
    static Control* CheckNamed(const Form* form, const std::string& text);
    static Control* ButtonNamed(const Form* form, const std::string& caption);
    // The button with this caption on the row of the label.
    static Control* ButtonBeside(const Form* form, const std::string& label,
                                 const std::string& caption);
    void ThenPressBeside(const std::string& form, const std::string& label,
                         const std::string& button);
    // What the presented frame shows at a point of a form, as 0x00RRGGBB.
    std::uint32_t ShownAt(const Form* form, int x, int y) const;
};

}  // namespace tarn::test
