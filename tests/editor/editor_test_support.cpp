/*
 * Helpers that let editor commands run in a test without a designer, real editor windows or real
 * media decoding. The question methods of ScriptedDialogue take from the front of one shared
 * queue, so a test must list its answers in the order the questions come. Each question is
 * recorded before the queue is looked at, so one that finds no answer still shows in the
 * transcript.
 */
#include "editor_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "database/records/resource.h"

namespace tarn::test {

namespace fs = std::filesystem;

WorkingDirectory::WorkingDirectory() {
    // Kept before the change, because the destructor has to go back there.
    previous_ = fs::current_path();
    std::random_device random;
    // The random number makes it unlikely that tests running side by side share a directory.
    path_ = fs::path(testing::TempDir()) / ("tarn-editor-" + std::to_string(random()));
    fs::create_directories(path_);
    fs::current_path(path_);
}

WorkingDirectory::~WorkingDirectory() {
    // The directory is left before it is removed, since some platforms refuse to delete the
    // current one. The error_code overloads report failures without throwing, as a destructor must
    // not let an exception out.
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& path, const std::string& content) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    // Binary mode keeps "\r\n" and zero bytes in the content as they are.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::vector<unsigned char> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ScriptedDialogue::ShowProgress(const std::string& text) {
    ProgressShowing = true;
    Transcript.push_back("progress: " + text);
}

void ScriptedDialogue::HideProgress() {
    ProgressShowing = false;
    Transcript.push_back("hide progress");
}

void ScriptedDialogue::ClearErrors() {
    Errors.clear();
    ErrorResources.clear();
    Transcript.push_back("clear errors");
}

void ScriptedDialogue::AddError(const std::string& line, Resource* resource) {
    // Both lists grow together, so the same index in each belongs to the same error.
    Errors.push_back(line);
    ErrorResources.push_back(resource);
    Transcript.push_back("error: " + line);
}

bool ScriptedDialogue::AskYesNo(const std::string& question) {
    Transcript.push_back("ask: " + question);
    if (Answers.empty()) return false;
    std::optional<std::string> answer = Answers.front();
    Answers.pop_front();
    // A queued std::nullopt or any other text means No, and is used up all the same.
    return answer && *answer == "yes";
}

DesignerAnswer ScriptedDialogue::AskYesNoCancel(const std::string& question) {
    Transcript.push_back("ask3: " + question);
    if (Answers.empty()) return DesignerAnswer::Cancel;
    std::optional<std::string> answer = Answers.front();
    Answers.pop_front();
    if (answer && *answer == "yes") return DesignerAnswer::Yes;
    if (answer && *answer == "no") return DesignerAnswer::No;
    return DesignerAnswer::Cancel;
}

void ScriptedDialogue::ShowMessage(const std::string& text) {
    Transcript.push_back("message: " + text);
}

std::optional<std::string> ScriptedDialogue::AskLine(const std::string& prompt) {
    Transcript.push_back("line: " + prompt);
    if (Answers.empty()) return std::nullopt;
    std::optional<std::string> answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::vector<std::string> ScriptedDialogue::Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : Transcript) {
        // Searching backwards from position 0 can match only at the start. The prefix is cut off,
        // so "ask: Continue?" gives "Continue?" for "ask: ", while "ask3: " lines do not match.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

void RecordingEditors::CloseEditorOf(const Resource& resource) {
    Calls.push_back("close " + resource.ResourceName());
}

void RecordingEditors::Open(Resource& resource) {
    Calls.push_back("open " + resource.ResourceName());
}

void RecordingEditors::OpenNew(Resource& resource) {
    Calls.push_back("new " + resource.ResourceName());
}

namespace {
std::unique_ptr<LoadedMedia> LoadIfPresent(const std::string& path) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as absent. The content is not
    // read: an empty LoadedMedia only tells the caller that loading worked.
    if (!fs::is_regular_file(path, ec)) return nullptr;
    return std::make_unique<LoadedMedia>();
}
}  // namespace

std::unique_ptr<LoadedMedia> FileCheckingLoader::LoadWave(const std::string& path) const {
    // Recorded before the check, so paths that fail to load are listed too.
    Paths.push_back(path);
    return LoadIfPresent(path);
}

std::unique_ptr<LoadedMedia> FileCheckingLoader::LoadMidi(const std::string& path) const {
    Paths.push_back(path);
    return LoadIfPresent(path);
}

std::unique_ptr<LoadedMedia> FileCheckingLoader::LoadImage(const std::string& path,
                                                           ImageFileKind) const {
    Paths.push_back(path);
    return LoadIfPresent(path);
}

}  // namespace tarn::test
