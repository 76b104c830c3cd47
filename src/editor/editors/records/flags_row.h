#pragma once

#include <cstdint>
#include <initializer_list>

namespace tarn {

class FormRows;

// One check box of a record's "Flags:" row and the bit it shows.
struct FlagBox {
    const char* Caption;
    std::uint8_t Bit;
};

// The "Flags:" row of a record form: the label, then the check boxes side by
// side in the field column, each bound to its bit (bits without a box are
// kept). The rows continue below. False when a control cannot be made.
bool AddFlagsRow(FormRows& rows, std::uint8_t& flags, std::initializer_list<FlagBox> boxes);

}  // namespace tarn
