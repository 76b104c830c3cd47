#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "database/records/resource_type.h"
#include "editor/framework/name_choosers.h"

namespace tarn {

class DatabaseHistory;
class DesignerDialogue;
class GameDatabase;
class ImageResource;
class OpenEditorList;
class Resource;
class ResourceEditor;
struct EditorSettings;

// What an editor works with: the database, the designer dialogue, the
// choosers of names, the open editor list, the map tile image and the settings. The
// application owns one; every editor factory receives it.
class EditorContext {
public:
    EditorContext(GameDatabase& database, DatabaseHistory& history, DesignerDialogue& dialogue,
                  ResourceChooser& browser, ScriptChooser& scripts, OpenEditorList& editors,
                  const EditorSettings& settings);
    EditorContext(const EditorContext&) = delete;
    EditorContext& operator=(const EditorContext&) = delete;

    GameDatabase& Database() const { return database_; }
    // Where every change of the database is recorded (DatabaseChange), and
    // where editors that change their resource in place say so (Touch).
    DatabaseHistory& History() const { return history_; }
    DesignerDialogue& Dialogue() const { return dialogue_; }
    OpenEditorList& Editors() const { return editors_; }
    const EditorSettings& Settings() const { return settings_; }

    // The picker protocol: the picked name, or none after Cancel or when the
    // picker cannot be shown. typeFilter 0 lists every resource grouped.
    std::optional<std::string> PickResource(const std::string& title, int typeFilter) const;
    std::optional<std::string> PickResource(const std::string& title, ResourceType type) const {
        return PickResource(title, static_cast<int>(type));
    }
    std::optional<std::string> PickScript(const std::string& title) const;
    void OpenResourceEditor(Resource& resource) const;
    void CloseResourceEditor(ResourceEditor* editor) const;

    // A resource of the database with this name (ignoring case) and of the
    // expected type; one of another type counts as missing.
    Resource* FindOfType(std::string_view name, ResourceType type) const;
    template <typename Record>
    Record* Find(std::string_view name, ResourceType type) const {
        return dynamic_cast<Record*>(FindOfType(name, type));
    }
    // Whether the resource is (by identity) one of the database's.
    bool Holds(const Resource* resource) const;

    // The image map drawing takes its tiles from, while it is still one of the
    // database's resources: the tile image the last export or map editor found.
    const ImageResource* MapTileImage() const;
    void SetMapTileImage(const ImageResource* image) { mapTileImage_ = image; }

    // The one object of type T for this run, made with the context on first
    // use: what all editors of a family share, such as a single-instance form
    // that outlives the editor that opened it. It dies with the context.
    template <typename T>
    T& Shared() {
        std::shared_ptr<void>& slot = shared_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }

private:
    GameDatabase& database_;
    DatabaseHistory& history_;
    DesignerDialogue& dialogue_;
    ResourceChooser& browser_;
    ScriptChooser& scripts_;
    OpenEditorList& editors_;
    const EditorSettings& settings_;
    const ImageResource* mapTileImage_ = nullptr;
    std::unordered_map<std::type_index, std::shared_ptr<void>> shared_;
};

}  // namespace tarn
