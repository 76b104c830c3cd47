#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/records/field_list.h"
#include "database/records/resource.h"

namespace tarn {

class JsonReadErrors;

// Action types of a cast action.
enum class CastActionType : std::uint8_t {
    Show = 0,
    Hide = 1,
    Move = 2,
    Fadein = 3,
    Fadeout = 4,
    PlayWav = 5,
    PlayMidi = 6,
    StopWavs = 7,
    StopMidis = 8,
    Stop = 9,
};

// Kinds of cast member.
enum class CastKind : std::uint8_t { System = 0, Image = 1, Text = 2, Light = 3 };

struct CastAction {
    std::uint8_t ActionType = 0;  // a CastActionType value
    std::uint32_t Time = 0;       // start, milliseconds from the start of the show
    std::uint32_t Length = 0;     // duration, milliseconds

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Number("ActionType", s.ActionType);
        v.Number("Time", s.Time);
        v.Number("Length", s.Length);
    }
    // The text form's rule for action i against the one before it.
    static void CheckRead(JsonReadErrors& errors, const std::vector<CastAction>& actions,
                          std::size_t i, const std::string& place);
};

struct CastMember {
    std::string Name;
    std::uint8_t CastKind = 1;   // a tarn::CastKind value; new members are images
    std::string Image;           // image resource name (image members)
    std::string Text;            // at most 255 characters (text members)
    std::uint8_t Intensity = 0;  // light members
    std::uint8_t Falloff = 0;    // light members
    // Sorted by Time; the half-open intervals [Time, Time + Length) never
    // intersect.
    std::vector<CastAction> Actions;

    // Nine stored bytes an action.
    static constexpr ListRule kActionList{2, 0, 9};

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Text("Name", s.Name);
        v.Number("CastKind", s.CastKind);
        v.Text("Image", s.Image, NamesOf(ResourceType::Image));
        v.Text("Text", s.Text);
        v.Number("Intensity", s.Intensity);
        v.Number("Falloff", s.Falloff);
        v.List("Actions", s.Actions, kActionList);
    }
    // The text form's rule that member 0 is the system member.
    static void CheckRead(JsonReadErrors& errors, const std::vector<CastMember>& cast,
                          std::size_t i, const std::string& place);
};

// A timed scene played by a cast. The first member is always the system
// member "SYSTEM" of kind 0.
class ShowResource : public Resource {
public:
    static constexpr const char* kSystemMemberName = "SYSTEM";
    // The shortest action, and the latest time an action may end at.
    static constexpr std::uint32_t kMinimumActionLength = 10;
    static constexpr std::uint64_t kLastTime = 0xFFFFFFFFu;

    ShowResource();

    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
    bool DeserializeServer(ByteReader& reader) override;
    void SerializeServer(ByteBuffer& buffer) const override;
    ResourceType GetType() const override { return ResourceType::Show; }

    // A show has at least its system member.
    static constexpr ListRule kCastList{2, 1, 0};

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Name(s);
        v.List("Cast", s.Cast, kCastList);
    }

    // True when the actions are sorted by Time, none overlaps another, each
    // is at least kMinimumActionLength long and ends by kLastTime.
    static bool ActionsInOrder(const std::vector<CastAction>& actions);

    std::vector<CastMember> Cast;
};

}  // namespace tarn
