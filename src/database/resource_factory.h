#pragma once

#include <memory>

#include "database/resource.h"
#include "database/resource_type.h"

namespace tarn {

// A default-constructed resource of the given kind.
std::unique_ptr<Resource> CreateResource(ResourceType type);

}  // namespace tarn
