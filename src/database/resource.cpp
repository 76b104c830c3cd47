/*
 * Supplies a Check that passes for types without their own, and sends name changes through the
 * database once a resource is attached to one.
 */
#include "database/resource.h"

#include "database/game_database.h"

namespace tarn {

bool Resource::Check(const GameDatabase&, const ProgressCallback&, const ErrorCallback&) {
    return true;
}

bool Resource::SetResourceName(std::string name) {
    // The database can refuse the name; ReadResourceName then fails as well.
    if (database_ != nullptr) return database_->Rename(*this, std::move(name));
    resourceName_ = std::move(name);
    return true;
}

bool Resource::ReadResourceName(ByteReader& reader) {
    std::string name;
    if (!reader.ReadStringWithin(name, kMaxStringLength)) return false;
    return SetResourceName(std::move(name));
}

}  // namespace tarn
