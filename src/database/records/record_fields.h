#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "database/bytes/byte_buffer.h"
#include "database/bytes/byte_reader.h"
#include "database/check_callbacks.h"
#include "database/records/resource.h"

namespace tarn {

// Small helpers shared by the record readers and writers.

// Reads each string with the common 255-character limit; false at the first
// one over it.
inline bool ReadStrings(ByteReader& reader, std::initializer_list<std::string*> strings) {
    for (std::string* s : strings) {
        if (!reader.ReadStringWithin(*s, Resource::kMaxStringLength)) return false;
    }
    return true;
}

inline void ReadUserData(ByteReader& reader, std::array<std::int32_t, 6>& userData) {
    for (std::int32_t& value : userData) reader.ReadI32(value);
}

inline void AppendUserData(ByteBuffer& buffer, const std::array<std::int32_t, 6>& userData) {
    for (std::int32_t value : userData) buffer.AppendI32(value);
}

// Wraps an error callback so a Check can tell whether it reported anything.
class CountingErrors {
public:
    explicit CountingErrors(const ErrorCallback& inner)
        : callback_([this, &inner](const std::string& text) {
              ++count_;
              Report(inner, text);
          }) {}
    CountingErrors(const CountingErrors&) = delete;
    CountingErrors& operator=(const CountingErrors&) = delete;

    const ErrorCallback& Callback() const { return callback_; }
    bool Clean() const { return count_ == 0; }

private:
    int count_ = 0;
    ErrorCallback callback_;
};

}  // namespace tarn
