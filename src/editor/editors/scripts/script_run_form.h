#pragma once

#include <string>
#include <vector>

namespace tarn {

class Form;

// The non-modal "Script Run" form: what a call of a script function did, one
// row per line (the host calls in order, then the result or the fault), and
// "Close". Returns none when the form cannot be made.
Form* ShowScriptRunForm(const std::string& call, const std::vector<std::string>& lines);

}  // namespace tarn
