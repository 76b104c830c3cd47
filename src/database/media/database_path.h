#pragma once

#include <string>
#include <string_view>

namespace tarn {

// The file a database path names on this system. Database paths are kept as
// the designer typed them, in upper case, while file names here keep their
// case; so each component is matched ignoring letter case by the same
// matcher as media names (CaseIgnoringPathResolver). An existing file is
// found however its name is cased; a component that matches nothing is kept
// as given, so a new file is created under that name. Unlike a media name, a
// database path may be absolute and may use "..": the designer types it and
// may keep databases anywhere. Both "/" and "\" separate components. An empty
// path stays empty. Every load and save of a database by its Path goes
// through this.
std::string ResolveDatabasePath(std::string_view path);

}  // namespace tarn
