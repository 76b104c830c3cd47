#include "export_fakes.h"

#include <algorithm>

#include "database/records/resource.h"

namespace tarn::test {

void RecordingDialogue::ShowProgress(const std::string& text) {
    Events.push_back("progress: " + text);
    ProgressShowing = true;
}

void RecordingDialogue::HideProgress() {
    Events.push_back("hide");
    ProgressShowing = false;
}

void RecordingDialogue::ClearErrors() {
    Events.push_back("clear");
    Errors.clear();
    ErrorResources.clear();
}

void RecordingDialogue::AddError(const std::string& line, Resource* resource) {
    // A line that concerns no resource is marked with "-".
    Events.push_back("error: " + line + " [" + (resource ? resource->ResourceName() : "-") + "]");
    Errors.push_back(line);
    ErrorResources.push_back(resource);
}

bool RecordingDialogue::AskYesNo(const std::string& question) {
    Events.push_back("ask: " + question);
    return Answer;
}

void RecordingDialogue::ShowMessage(const std::string& text) {
    Events.push_back("message: " + text);
    Messages.push_back(text);
}

std::optional<std::string> RecordingDialogue::AskLine(const std::string& prompt) {
    Events.push_back("line: " + prompt);
    return LineAnswer;
}

bool FakePicture::AverageColour(int x, int y, int width, int height, int& red, int& green,
                                int& blue) {
    // Recorded before the failure check, so refused calls count too.
    Calls.push_back({x, y, width, height});
    if (Fails) return false;
    // The square at x = 100, y = 50 gives red 3, green 2.
    red = x / 50 + 1;
    green = y / 50 + 1;
    blue = 200;
    return true;
}

bool FakeScriptBuilder::Build(ScriptsResource& scripts, const GameDatabase&,
                              const ProgressCallback& progress, const ErrorCallback& error,
                              const std::filesystem::path&) {
    ++Builds;
    Report(progress, "Building scripts");
    for (const std::string& problem : Problems) Report(error, problem);
    // Code and functions are installed even when problems were reported; only the result tells the
    // two apart.
    scripts.Compiled.SetCode(Code);
    scripts.Compiled.SetFunctions(Functions);
    return Problems.empty();
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& path)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
    // The overload with an error code is used because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    }
    // Directory iteration has no fixed order, so sorting makes the list comparable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace tarn::test
