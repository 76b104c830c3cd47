#pragma once

#include <functional>
#include <string>

namespace tarn {

// The two one-line text callbacks every Check receives: progress replaces the
// progress display's line, error adds a problem to the errors list. Either may
// be empty, in which case nothing is reported there.
using ProgressCallback = std::function<void(const std::string& text)>;
using ErrorCallback = std::function<void(const std::string& text)>;

inline void Report(const ProgressCallback& callback, const std::string& text) {
    if (callback) callback(text);
}

}  // namespace tarn
