#pragma once

#include <array>
#include <cstdint>

#include "database/records/options_resource.h"

namespace tarn {

class FormRows;

// The six user values every record ends with: number fields in two columns
// and three rows (value 0 top left, 1 top right, 2 middle left, ...), each
// labelled "<caption>:" in white from the options' list for its kind. The
// rows continue below the block.
void AddUserValueFields(FormRows& rows, const OptionsResource::UserLabels& captions,
                        std::array<std::int32_t, 6>& values);

}  // namespace tarn
