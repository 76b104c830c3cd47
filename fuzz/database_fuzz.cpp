// Arbitrary bytes against the database file loader and every record reader.
// The first byte picks the target: 0 to 63 the whole-file loader (followed by
// a check and the three forms of every resource), otherwise one reader of one
// kind. Whatever a reader accepts must write back a form that reads again to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "database/bytes/byte_buffer.h"
#include "database/bytes/byte_reader.h"
#include "database/game_database.h"
#include "database/records/resource_factory.h"

namespace {

using Form = tarn::StoredForm;

bool Read(tarn::Resource& resource, tarn::ByteReader& reader, Form form) {
    return resource.DeserializeForm(form, reader);
}

void Write(const tarn::Resource& resource, tarn::ByteBuffer& buffer, Form form) {
    resource.SerializeForm(form, buffer);
}

void FuzzReader(tarn::ResourceType type, Form form, const std::uint8_t* data, std::size_t size) {
    auto resource = tarn::CreateResource(type);
    tarn::ByteReader reader(data, size);
    if (!Read(*resource, reader, form)) return;
    if (reader.Position() > size) std::abort();
    // Buffers are reused: a fresh 1 MiB buffer per input would dominate.
    static tarn::ByteBuffer first;
    static tarn::ByteBuffer second;
    first.Reset();
    second.Reset();
    Write(*resource, first, form);
    if (first.Overflowed()) return;
    auto again = tarn::CreateResource(type);
    tarn::ByteReader rereader(first.Data(), first.Length());
    if (!Read(*again, rereader, form)) std::abort();
    Write(*again, second, form);
    if (second.Length() != first.Length() ||
        !std::equal(first.Data(), first.Data() + first.Length(), second.Data())) {
        std::abort();
    }
}

void FuzzLoad(const std::uint8_t* data, std::size_t size) {
    tarn::GameDatabase database;
    if (!database.LoadBytes(std::vector<std::uint8_t>(data, data + size))) return;
    static tarn::ByteBuffer buffer;
    for (const auto& resource : database.Resources()) {
        resource->Check(database, nullptr, nullptr);
        for (Form form : {Form::Database, Form::Client, Form::Server}) {
            buffer.Reset();
            Write(*resource, buffer, form);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    ++data;
    --size;
    if (selector < 64) {
        FuzzLoad(data, size);
        return 0;
    }
    const int type = 1 + (selector % 11);
    const Form form = static_cast<Form>((selector / 11) % 3);
    FuzzReader(static_cast<tarn::ResourceType>(type), form, data, size);
    return 0;
}
