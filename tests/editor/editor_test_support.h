#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/designer_dialogue.h"
#include "database/media_loader.h"
#include "editor/framework/editor_windows.h"

namespace tarn::test {

// A fresh directory that is the working directory while the object lives.
class WorkingDirectory {
public:
    WorkingDirectory();
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& content);
std::vector<unsigned char> ReadFile(const std::filesystem::path& path);

// Answers questions from a script and records everything it was told, as one
// transcript line per call ("ask: ...", "message: ...", "progress: ...").
class ScriptedDialogue : public DesignerDialogue {
public:
    // Answers in order: "yes"/"no" for questions, a text or std::nullopt
    // (Cancel) for lines. Running out of answers answers No or Cancel.
    std::deque<std::optional<std::string>> Answers;
    std::vector<std::string> Transcript;
    std::vector<std::string> Errors;
    std::vector<Resource*> ErrorResources;
    bool ProgressShowing = false;

    void ShowProgress(const std::string& text) override;
    void HideProgress() override;
    void ClearErrors() override;
    void AddError(const std::string& line, Resource* resource) override;
    bool ErrorsShowing() const override { return !Errors.empty(); }
    bool AskYesNo(const std::string& question) override;
    // "yes", "no", anything else (or none left) Cancel; recorded as "ask3: ...".
    DesignerAnswer AskYesNoCancel(const std::string& question) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskLine(const std::string& prompt) override;

    // The transcript lines that start with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const;
};

// Records what the commands asked of the open editors.
class RecordingEditors : public EditorWindows {
public:
    std::vector<std::string> Calls;
    void CloseAll() override { Calls.push_back("close all"); }
    void CloseEditorOf(const Resource& resource) override;
    void Open(Resource& resource) override;
    void OpenNew(Resource& resource) override;
};

// Loads a media file when it exists; records the paths it was given.
class FileCheckingLoader : public MediaLoader {
public:
    mutable std::vector<std::string> Paths;
    std::unique_ptr<LoadedMedia> LoadWave(const std::string& path) const override;
    std::unique_ptr<LoadedMedia> LoadMidi(const std::string& path) const override;
    std::unique_ptr<LoadedMedia> LoadImage(const std::string& path,
                                           ImageFileKind kind) const override;
};

}  // namespace tarn::test
