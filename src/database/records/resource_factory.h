#pragma once

#include <memory>

#include "database/records/resource.h"
#include "database/records/resource_type.h"

namespace tarn {

// A default-constructed resource of the given kind.
std::unique_ptr<Resource> CreateResource(ResourceType type);

}  // namespace tarn
