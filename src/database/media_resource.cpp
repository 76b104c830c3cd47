/*
 * Reads and writes the stored forms of sound and image resources. The full form holds the resource
 * name and the file name, the client form leaves out the resource name, and the server form is
 * empty. Nothing in the bytes marks a field, so each reader must take them in the order its writer
 * appends them, with the image kind first.
 */
#include "database/media_resource.h"

namespace tarn {

bool MediaResource::Check(const GameDatabase&, const ProgressCallback&, const ErrorCallback&) {
    return true;
}

bool MediaResource::DeserializeServer(ByteReader&) {
    return true;
}

void MediaResource::SerializeServer(ByteBuffer&) const {}

bool MediaResource::ReadFileName(ByteReader& reader) {
    std::string name;
    // Read into a local, so a refused name leaves FileName as it was.
    if (!reader.ReadStringWithin(name, kMaxStringLength)) return false;
    FileName = std::move(name);
    return true;
}

bool SoundMediaResource::Deserialize(ByteReader& reader) {
    return ReadResourceName(reader) && ReadFileName(reader);
}

void SoundMediaResource::Serialize(ByteBuffer& buffer) const {
    buffer.AppendString(ResourceName()).AppendString(FileName);
}

bool SoundMediaResource::DeserializeClient(ByteReader& reader) {
    return ReadFileName(reader);
}

void SoundMediaResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendString(FileName);
}

bool ImageResource::Deserialize(ByteReader& reader) {
    reader.ReadU8(ImageKind);
    return ReadResourceName(reader) && ReadFileName(reader);
}

void ImageResource::Serialize(ByteBuffer& buffer) const {
    buffer.AppendU8(ImageKind).AppendString(ResourceName()).AppendString(FileName);
}

bool ImageResource::DeserializeClient(ByteReader& reader) {
    reader.ReadU8(ImageKind);
    return ReadFileName(reader);
}

void ImageResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendU8(ImageKind).AppendString(FileName);
}

}  // namespace tarn
