/*
 * Reads and writes the media resources' stored forms: the database form goes through the Fields
 * lists, the client form is written out by hand, and the server form is empty. In the client form
 * a reader must take values in the order its writer appends them.
 */
#include "database/records/media_resource.h"

#include "database/records/byte_fields.h"
namespace tarn {

bool MediaResource::Check(const GameDatabase&, const ProgressCallback&, const ErrorCallback&) {
    return true;
}

// Consumes nothing because SerializeServer appends nothing; a field added to one must be added to
// the other.
bool MediaResource::DeserializeServer(ByteReader&) {
    return true;
}

void MediaResource::SerializeServer(ByteBuffer&) const {}

bool MediaResource::ReadFileName(ByteReader& reader) {
    std::string name;
    if (!reader.ReadStringWithin(name, kMaxStringLength)) return false;
    // Assigned only after a successful read, so a failure leaves the old FileName.
    FileName = std::move(name);
    return true;
}

bool SoundMediaResource::Deserialize(ByteReader& reader) {
    return ReadFields(*this, reader);
}

void SoundMediaResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

bool SoundMediaResource::DeserializeClient(ByteReader& reader) {
    return ReadFileName(reader);
}

void SoundMediaResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendString(FileName);
}

bool ImageResource::Deserialize(ByteReader& reader) {
    return ReadFields(*this, reader);
}

void ImageResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

bool ImageResource::DeserializeClient(ByteReader& reader) {
    reader.ReadU8(ImageKind);
    return ReadFileName(reader);
}

void ImageResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendU8(ImageKind).AppendString(FileName);
}

}  // namespace tarn
