// tarnedit check FILE, tarnedit export FILE [--yes]: the error check and the
// export of the client and server data files, without the editor window.
// The database is opened as the editor opens it: its media are loaded through
// the toolkit (on the headless window back end) and its scripts are built.
#include <memory>
#include <string>

#include "app/command_line_dialogue.h"
#include "app/command_registry.h"
#include "app/commands/command_support.h"
#include "app/terminal_output.h"
#include "database/export/check_all.h"
#include "database/export/database_opening.h"
#include "database/export/export.h"
#include "database/export/tile_picture.h"
#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "gui/core/app_frame.h"
#include "gui/sound/toolkit_sound.h"
#include "media_bridge/toolkit_media_loader.h"
#include "platform/window/headless_window.h"
#include "scripting/build/nasm_script_builder.h"

namespace {

constexpr int kUsageError = 2;

// The toolkit on its headless back end, for as long as media are loaded:
// pictures become surfaces, sounds and music load without being heard.
class ToolkitMedia {
public:
    ToolkitMedia() {
        tarn::InstallToolkitSound();
        started_ = tarn::InitDisplay(&window_, tarn::DisplayOptions{.Title = "tarnedit",
                                                                    .BitDepth = 32,
                                                                    .Music = true,
                                                                    .Sound = true}) != nullptr;
    }
    ~ToolkitMedia() { tarn::ShutdownDisplay(); }
    ToolkitMedia(const ToolkitMedia&) = delete;
    ToolkitMedia& operator=(const ToolkitMedia&) = delete;

    // Null when the toolkit could not start.
    const tarn::MediaLoader* Loader() const { return started_ ? &loader_ : nullptr; }

private:
    tarn::platform::HeadlessWindow window_;
    tarn::ToolkitMediaLoader loader_;
    bool started_ = false;
};

// Everything one verb works with. The database outlives the session (see
// ProcessDatabase), so its media are never released after the toolkit has
// shut down.
struct Session {
    explicit Session(bool assumeYes) : Dialogue(assumeYes) {
        Database.SetNotifier(&Dialogue);
        Database.SetScriptBuilder(&Builder);
    }
    ~Session() {
        Database.SetNotifier(nullptr);
        Database.SetScriptBuilder(nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens FILE with its media; the path is kept as given, since the export
    // saves back to it.
    bool Open(const std::string& path) {
        const tarn::MediaLoader* loader = Media.Loader();
        if (loader == nullptr)
            Dialogue.ShowMessage("Warning: the toolkit could not start; media are not loaded.");
        return tarn::OpenDatabase(Database, path, loader, Dialogue);
    }

    ToolkitMedia Media;
    tarn::NasmScriptBuilder Builder;
    tarn::CommandLineDialogue Dialogue;
    tarn::GameDatabase& Database = tarn::cli::ProcessDatabase();
};

int RunCheck(const tarn::cli::CommandArgs& args) {
    if (args.size() != 1) {
        tarn::cli::PrintError("usage: tarnedit check FILE");
        return kUsageError;
    }
    Session session(false);
    if (!session.Open(args[0])) return kUsageError;
    return tarn::CheckAll(session.Database, session.Dialogue) ? 0 : 1;
}

int RunExport(const tarn::cli::CommandArgs& args) {
    std::string file;
    bool assumeYes = false;
    bool valid = !args.empty() && args.size() <= 2;
    for (const std::string& arg : args) {
        if (arg == "--yes" && !assumeYes) {
            assumeYes = true;
        } else if (file.empty() && !arg.empty() && arg[0] != '-') {
            file = arg;
        } else {
            valid = false;
        }
    }
    if (!valid || file.empty()) {
        tarn::cli::PrintError("usage: tarnedit export FILE [--yes]");
        return kUsageError;
    }
    Session session(assumeYes);
    if (!session.Open(file)) return kUsageError;
    return tarn::Export(session.Database, session.Dialogue, &tarn::ToolkitTilePicture) ? 0 : 1;
}

tarn::cli::CommandRegistration checkCommand{
    {"check", "FILE", "check every resource of a database; errors on standard output", &RunCheck}};
tarn::cli::CommandRegistration exportCommand{
    {"export", "FILE [--yes]", "write the client, server and update files in the working directory",
     &RunExport}};

}  // namespace
