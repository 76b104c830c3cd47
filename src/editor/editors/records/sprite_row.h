#pragma once

#include <string>

namespace tarn {

class EditField;
class FormRows;
class ResourceEditor;

// A sprite image row: the name field bound to field, "Select" picking an
// image with pickTitle, and "View" after it showing the sprite preview of the
// field's current text.
EditField* AddSpriteRow(FormRows& rows, ResourceEditor& editor, const std::string& label,
                        std::string& field, const char* pickTitle);

}  // namespace tarn
