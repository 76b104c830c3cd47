#pragma once

#include <cstddef>
#include <string_view>

namespace tarn {

// Told how far a walk over a database's resources has come, for a progress
// display: done of total resources, and the one being worked on. A total of
// 0 means it is not known yet.
class ResourceProgress {
public:
    virtual ~ResourceProgress() = default;
    virtual void Advance(std::size_t done, std::size_t total, std::string_view current) = 0;
};

}  // namespace tarn
