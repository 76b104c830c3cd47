#pragma once

#include <string>

namespace tarn {

// Where the database shows a message the designer must see (a damaged record
// while opening, a resource too large to save). The editor shows a message
// box, the command line prints the text, tests record it.
class DatabaseNotifier {
public:
    virtual ~DatabaseNotifier() = default;
    virtual void Notify(const std::string& message) = 0;
};

}  // namespace tarn
