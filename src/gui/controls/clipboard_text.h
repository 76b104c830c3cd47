#pragma once

#include <string>
#include <string_view>

namespace tarn {

// A text area's characters as the desktop's clipboard holds text: each line
// break (CR, CR LF or LF) becomes a line feed.
std::string ToDesktopText(std::string_view areaText);

// Text from the desktop's clipboard as a text area holds it: every line break
// (CR LF, LF or CR) becomes one carriage return; tabs stay; any other
// character outside 32..127 is dropped.
std::string FromDesktopText(std::string_view desktopText);

// Copies text (line breaks as carriage returns) to the toolkit's clipboard
// and, where the back end has one, to the desktop's.
void PutOnClipboard(std::string text);

// What a paste inserts: the desktop's text (converted by FromDesktopText)
// when it has some, else the toolkit's clipboard.
std::string ClipboardPasteText();

}  // namespace tarn
