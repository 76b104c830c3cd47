#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarn {

// "/" and "\" both separate path components: databases and media names are
// often made where "\" is the separator.
bool IsPathSeparator(char c);

// Appends the components of path to components. Empty and "." components
// are dropped; ".." is kept for the caller to allow or refuse.
void AppendPathComponents(std::string_view path, std::vector<std::string>& components);

// Finds files whose names were made where names ignore letter case, while
// names here keep it. Each component is matched against the entries of the
// directory reached so far: the exact name when it exists, else the least (by
// byte value) of the entries equal to it ignoring ASCII case, so case twins
// resolve the same way every time; a component that matches nothing is kept
// as given (a new file is then created under that name). ".." is kept as
// given. The rules built on this one (media names, database paths) decide
// which paths they allow.
//
// Matching lists a directory. The resolver keeps each listing it makes, so one
// that serves a whole operation lists each directory once however many files
// it resolves. Keep one only as long as the directories are not expected to
// change.
class CaseIgnoringPathResolver {
public:
    // The path reached from start (empty: the working directory) through
    // components.
    std::filesystem::path Resolve(std::filesystem::path start,
                                  const std::vector<std::string>& components);

    // How many directory listings this resolver has made.
    std::size_t DirectoriesListed() const { return directoriesListed_; }

private:
    // Lower-case name -> the entry picked for it.
    using Listing = std::unordered_map<std::string, std::string>;

    std::string MatchComponent(const std::filesystem::path& directory,
                               const std::string& component);
    const Listing& ListingOf(const std::filesystem::path& directory);

    std::unordered_map<std::string, Listing> listings_;  // directory as resolved -> listing
    std::size_t directoriesListed_ = 0;
};

}  // namespace tarn
