#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/designer_dialogue.h"
#include "database/export/tile_picture.h"
#include "database/media_loader.h"
#include "database/records/scripts_resource.h"
#include "database/script_builder.h"

namespace tarn::test {

// Records every step of a dialogue as one line of text, so tests can assert
// on order ("progress: ...", "hide", "clear", "error: ... [RESOURCE]",
// "ask: ...", "message: ...", "line: ...").
class RecordingDialogue : public DesignerDialogue {
public:
    void ShowProgress(const std::string& text) override;
    void HideProgress() override;
    void ClearErrors() override;
    void AddError(const std::string& line, Resource* resource) override;
    bool ErrorsShowing() const override { return !Errors.empty(); }
    bool AskYesNo(const std::string& question) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskLine(const std::string& prompt) override;

    // The lines of the errors list, and the resource each concerns.
    std::vector<std::string> Errors;
    std::vector<Resource*> ErrorResources;
    std::vector<std::string> Events;
    std::vector<std::string> Messages;
    bool ProgressShowing = false;

    bool Answer = true;                     // to every Yes/No question
    std::optional<std::string> LineAnswer;  // to every AskLine; none = Cancel
};

// A loaded picture whose colour at each 50 x 50 square the test chooses.
class FakePicture : public LoadedMedia, public TilePicture {
public:
    FakePicture(int width, int height) : width_(width), height_(height) {}
    int PictureWidth() const override { return width_; }
    int PictureHeight() const override { return height_; }
    bool AverageColour(int x, int y, int width, int height, int& red, int& green,
                       int& blue) override;

    struct Call {
        int X, Y, Width, Height;
    };
    std::vector<Call> Calls;
    bool Fails = false;

private:
    int width_;
    int height_;
};

// Loaded media that cannot be measured (a sound, for instance).
class OpaqueMedia : public LoadedMedia {};

// A script build that installs a fixed function table, records that it ran
// and may report problems.
class FakeScriptBuilder : public ScriptBuilder {
public:
    bool Build(ScriptsResource& scripts, const GameDatabase& database,
               const ProgressCallback& progress, const ErrorCallback& error,
               const std::filesystem::path& temporaryDirectory) override;

    std::vector<ScriptFunctionEntry> Functions;
    std::vector<std::string> Problems;
    std::vector<std::uint8_t> Code = {0xC3};
    int Builds = 0;
};

// Runs a test inside a directory and returns to the previous one after.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& path);
    ~WorkingDirectory();

private:
    std::filesystem::path previous_;
};

// Every file below root, relative to it, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& root);

}  // namespace tarn::test
