/*
 * Supplies what the kinds of record share: a default check that reports nothing, renaming, and the
 * choice of a stored form by value, which forwards to the concrete kind's virtual function.
 */
#include "database/records/resource.h"

#include "database/game_database.h"

namespace tarn {

bool Resource::Check(const GameDatabase&, const ProgressCallback&, const ErrorCallback&) {
    return true;
}

bool Resource::SetResourceName(std::string name) {
    // An owned resource leaves the change to its database, which can refuse it; without an owner
    // any name is accepted, even an empty one.
    if (database_ != nullptr) return database_->Rename(*this, std::move(name));
    resourceName_ = std::move(name);
    return true;
}

void Resource::SerializeForm(StoredForm form, ByteBuffer& buffer) const {
    switch (form) {
        case StoredForm::Database:
            Serialize(buffer);
            break;
        case StoredForm::Client:
            SerializeClient(buffer);
            break;
        case StoredForm::Server:
            SerializeServer(buffer);
            break;
    }
}

bool Resource::DeserializeForm(StoredForm form, ByteReader& reader) {
    switch (form) {
        case StoredForm::Database:
            return Deserialize(reader);
        case StoredForm::Client:
            return DeserializeClient(reader);
        case StoredForm::Server:
            return DeserializeServer(reader);
    }
    // Reached only by a value outside the three enumerators, which counts as a failed read.
    return false;
}

}  // namespace tarn
