#pragma once

#include <cstdint>
#include <string>

#include "database/records/options_resource.h"

namespace tarn {

class EditField;
class EditorContext;
class FormRows;
class ResourceEditor;
class Surface;

// Which column of 50 by 50 pictures a record's Picture numbers: the image
// that a field of the options names (ObjectImage, SkillImage).
using PictureSheetField = std::string OptionsResource::*;

// The loaded picture of the sheet image, or none (no options, no such image
// resource, or nothing loaded). Looked up afresh at each call.
Surface* FindPictureSheet(const EditorContext& context, PictureSheetField sheet);

// The "Picture:" row of objects and skills: a number field bound to picture
// (read as 0 to 65535), "Choose Object" picking a point of the sheet in the
// image viewer (the picture under it becomes the number), and a framed
// preview beside the row of the picture the field's text numbers, which
// follows the typing.
EditField* AddPictureRow(FormRows& rows, ResourceEditor& editor, std::uint16_t& picture,
                         PictureSheetField sheet);

}  // namespace tarn
