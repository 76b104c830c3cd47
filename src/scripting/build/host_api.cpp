/*
 * Holds the constants and host functions offered to scripts, and renders an entry as one line of
 * script source. Two fixed tables are built on first use and handed out as read-only spans; two
 * formatting functions each take one entry and return its CONST or EXTERNAL line. The lookup
 * number stored in a function's row is the one its declaration ends with, so the table is the
 * single place where name, parameters and number are tied together. Nothing changes after the
 * tables are built, so the calls may come in any order.
 */
#include "scripting/build/host_api.h"

namespace tarn {

namespace {

// Pairs each name with the number a script sees for it. The names all differ but the values do
// not: CONTINUE, DIR_UP, TYPE_NONE, BLACK and TM_POINT are all 0, so a value alone cannot be
// turned back into a name. The INVALID_ names use two markers: 65535, the largest unsigned 16-bit
// number, for CLASS, IMAGE, WAV and MIDI, and 2147483647, the largest signed 32-bit number, for
// PLAYER, MAP, SKILL, OBJECT and NPC. ALL has the second value too, so it compares equal to
// INVALID_PLAYER.
const std::vector<PredefinedConstant>& ConstantTable() {
    // The STATE_ values are separate bits (1, 2, 4, 8, 16), so a sum of different states can be
    // taken apart again: STATE_FROZEN plus STATE_INVISIBLE is 5, and no other set of them adds up
    // to that. The next free bit is 32. The DIR_, TYPE_, colour and TM_ groups count up from 0 in
    // steps of one instead, so their sums are ambiguous: BLUE plus GREEN equals CYAN.
    static const std::vector<PredefinedConstant> table{
        {"CONTINUE", 0},
        {"STOP", 1},
        {"ALL", 2147483647},
        {"DIR_UP", 0},
        {"DIR_DOWN", 1},
        {"DIR_LEFT", 2},
        {"DIR_RIGHT", 3},
        {"INVALID_PLAYER", 2147483647},
        {"INVALID_MAP", 2147483647},
        {"INVALID_CLASS", 65535},
        {"INVALID_IMAGE", 65535},
        {"INVALID_WAV", 65535},
        {"INVALID_SKILL", 2147483647},
        {"INVALID_MIDI", 65535},
        {"INVALID_OBJECT", 2147483647},
        {"INVALID_NPC", 2147483647},
        {"TYPE_NONE", 0},
        {"TYPE_PLAYER", 1},
        {"TYPE_MAP", 2},
        {"TYPE_CLASS", 3},
        {"TYPE_OBJECT", 4},
        {"TYPE_NPC", 5},
        {"TYPE_SKILL", 6},
        {"STATE_FROZEN", 1},
        {"STATE_HIDDEN", 2},
        {"STATE_INVISIBLE", 4},
        {"STATE_PASSEDOUT", 8},
        {"STATE_DEAD", 16},
        {"BLACK", 0},
        {"BLUE", 1},
        {"GREEN", 2},
        {"CYAN", 3},
        {"RED", 4},
        {"MAGENTA", 5},
        {"BROWN", 6},
        {"GREY", 7},
        {"DARKGREY", 8},
        {"LIGHTBLUE", 9},
        {"BRIGHTGREEN", 10},
        {"LIGHTCYAN", 11},
        {"BRIGHTRED", 12},
        {"BRIGHTMAGENTA", 13},
        {"YELLOW", 14},
        {"WHITE", 15},
        {"TM_POINT", 0},
        {"TM_CLOSERANGE", 1},
        {"TM_LONGRANGE", 2},
        {"TM_COMBO", 3},
        {"TM_IAREA", 4},
        {"TM_XAREA", 5},
    };
    // The reference outlives the call because the vector is static, and const keeps the rows from
    // being moved while a span points at them.
    return table;
}

// A row gives the name, the lookup number, the parameters in call order, the result type, and the
// word that spells this type in the declaration. Rows without a result have ScriptType::None and
// an empty spelling. The two belong together: a row that counts as a function but has no spelling
// would be printed with nothing after its last "as". They are still separate values, as
// GetPlayerState shows, whose type is Long like its neighbours' but whose spelling is "LONG".
const std::vector<HostFunction>& HostTable() {
    // The lookup numbers run from 0 to 147 without gaps or repeats, and each equals the row's
    // position: StrCat is the fourth row and has number 3. The numbers are written in the rows,
    // not derived from the position, so moving a row does not renumber it, and inserting one in
    // the middle breaks the match for those after it. Changing a number changes what the
    // declaration of that name carries. A new row at the end with number 148 leaves the existing
    // ones as they are.
    static const std::vector<HostFunction> table{
        {"Abs", 0, {{"Value", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"Val", 1, {{"St", ScriptType::String}}, ScriptType::Long, "Long"},
        {"Str", 2, {{"Value", ScriptType::Long}}, ScriptType::String, "String"},
        {"StrCat", 3, {{"String1", ScriptType::String}, {"String2", ScriptType::String}}, ScriptType::String, "String"},
        {"StrFind", 4, {{"String1", ScriptType::String}, {"String2", ScriptType::String}}, ScriptType::Long, "Long"},
        {"StrCmp", 5, {{"String1", ScriptType::String}, {"String2", ScriptType::String}}, ScriptType::Long, "Long"},
        {"StrFormat", 6, {{"String1", ScriptType::String}, {"String2", ScriptType::String}}, ScriptType::String, "String"},
        {"SendPlayer", 7, {{"Player", ScriptType::Long}, {"Message", ScriptType::String}, {"Color", ScriptType::Long}}, ScriptType::None, ""},
        {"SendMap", 8, {{"Map", ScriptType::Long}, {"Message", ScriptType::String}, {"Color", ScriptType::Long}}, ScriptType::None, ""},
        {"SendMapAllBut", 9, {{"Map", ScriptType::Long}, {"Player", ScriptType::Long}, {"Message", ScriptType::String}, {"Color", ScriptType::Long}}, ScriptType::None, ""},
        {"SendAll", 10, {{"Message", ScriptType::String}, {"Color", ScriptType::Long}}, ScriptType::None, ""},
        {"GetMapUserData", 11, {{"Map", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetMapExit", 12, {{"Map", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetMapSectorCount", 13, {{"Map", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetMapNPCCount", 14, {{"Map", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetMapNPC", 15, {{"Map", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetMapObjectCount", 16, {{"Map", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetMapObject", 17, {{"Map", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetMapSector", 18, {{"Map", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetMapAtt", 19, {{"Map", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetMapWallData", 20, {{"Map", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetSectorName", 21, {{"Map", ScriptType::Long}, {"Sector", ScriptType::Long}}, ScriptType::String, "String"},
        {"GetSectorFlags", 22, {{"Map", ScriptType::Long}, {"Sector", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetSectorUserData", 23, {{"Map", ScriptType::Long}, {"Sector", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCName", 24, {{"NPC", ScriptType::Long}}, ScriptType::String, "String"},
        {"GetNPCFlags", 25, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCUserData", 26, {{"NPC", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCSight", 27, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCHearing", 28, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCMaxLP", 29, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCMaxHP", 30, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetNPCValue", 31, {{"NPC", ScriptType::Long}, {"Index", ScriptType::Long}, {"Value", ScriptType::Long}}, ScriptType::None, ""},
        {"GetNPCValue", 32, {{"NPC", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCX", 33, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCY", 34, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCD", 35, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCMap", 36, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetNPCLP", 37, {{"NPC", ScriptType::Long}, {"LP", ScriptType::Long}}, ScriptType::None, ""},
        {"GetNPCLP", 38, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetNPCHP", 39, {{"NPC", ScriptType::Long}, {"HP", ScriptType::Long}}, ScriptType::None, ""},
        {"GetNPCHP", 40, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetClassName", 41, {{"Class", ScriptType::Long}}, ScriptType::String, "String"},
        {"GetClassFlags", 42, {{"Class", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetClassUserData", 43, {{"Class", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetClassMaleSprite", 44, {{"Class", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetClassFemaleSprite", 45, {{"Class", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetClassLP", 46, {{"Class", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetClassHP", 47, {{"Class", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetClassEP", 48, {{"Class", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetClassMP", 49, {{"Class", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetObjectName", 50, {{"Object", ScriptType::Long}}, ScriptType::String, "String"},
        {"GetObjectFlags", 51, {{"Object", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetObjectUserData", 52, {{"Object", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetObjectValue", 53, {{"Object", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetObjectMap", 54, {{"Object", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetObjectX", 55, {{"Object", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetObjectY", 56, {{"Object", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetObjectPlayer", 57, {{"Object", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"FlashPlayer", 58, {{"Player", ScriptType::Long}, {"Color", ScriptType::Long}}, ScriptType::None, ""},
        {"WarpPlayer", 59, {{"Player", ScriptType::Long}, {"Map", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerName", 60, {{"Player", ScriptType::Long}}, ScriptType::String, "String"},
        {"GetPlayerUser", 61, {{"Player", ScriptType::Long}}, ScriptType::String, "String"},
        {"GetPlayerID", 62, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerAttackTimer", 63, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerAttackTimer", 64, {{"Player", ScriptType::Long}, {"Interval", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerLP", 65, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerHP", 66, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerEP", 67, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerMP", 68, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerLP", 69, {{"Player", ScriptType::Long}, {"LP", ScriptType::Long}}, ScriptType::None, ""},
        {"SetPlayerHP", 70, {{"Player", ScriptType::Long}, {"HP", ScriptType::Long}}, ScriptType::None, ""},
        {"SetPlayerEP", 71, {{"Player", ScriptType::Long}, {"EP", ScriptType::Long}}, ScriptType::None, ""},
        {"SetPlayerMP", 72, {{"Player", ScriptType::Long}, {"MP", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerMaxLP", 73, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerMaxHP", 74, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerMaxEP", 75, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerMaxMP", 76, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerMaxLP", 77, {{"Player", ScriptType::Long}, {"MaxLP", ScriptType::Long}}, ScriptType::None, ""},
        {"SetPlayerMaxHP", 78, {{"Player", ScriptType::Long}, {"MaxHP", ScriptType::Long}}, ScriptType::None, ""},
        {"SetPlayerMaxEP", 79, {{"Player", ScriptType::Long}, {"MaxEP", ScriptType::Long}}, ScriptType::None, ""},
        {"SetPlayerMaxMP", 80, {{"Player", ScriptType::Long}, {"MaxMP", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerSight", 81, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerSight", 82, {{"Player", ScriptType::Long}, {"Sight", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerMap", 83, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerX", 84, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerY", 85, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerD", 86, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerClass", 87, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerSprite", 88, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerSprite", 89, {{"Player", ScriptType::Long}, {"Sprite", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerLightLevel", 90, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerLightLevel", 91, {{"Player", ScriptType::Long}, {"Level", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerValue", 92, {{"Player", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerValue", 93, {{"Player", ScriptType::Long}, {"Index", ScriptType::Long}, {"Value", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerAccess", 94, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerAccess", 95, {{"Player", ScriptType::Long}, {"Access", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerNameColor", 96, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerNameColor", 97, {{"Player", ScriptType::Long}, {"Cikir", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerObject", 98, {{"Player", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"ActivatePlayerObject", 99, {{"Player", ScriptType::Long}, {"Index", ScriptType::Long}, {"Object", ScriptType::Long}}, ScriptType::None, ""},
        {"DeactivatePlayerObject", 100, {{"Player", ScriptType::Long}, {"Object", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerActive", 101, {{"Player", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetLightLevel", 102, {}, ScriptType::Long, "Long"},
        {"SetLightLevel", 103, {{"Level", ScriptType::Long}}, ScriptType::None, ""},
        {"ShowPlayerAttack", 104, {{"Player", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerObjectCount", 105, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"KillPlayer", 106, {{"Player", ScriptType::Long}, {"SourceType", ScriptType::Long}, {"Source", ScriptType::Long}}, ScriptType::None, ""},
        {"SendAllBut", 107, {{"Player", ScriptType::Long}, {"Message", ScriptType::String}, {"Color", ScriptType::Long}}, ScriptType::None, ""},
        {"GetMaxPlayers", 108, {}, ScriptType::Long, "Long"},
        {"SpawnObjectOnMap", 109, {{"ObjectType", ScriptType::Long}, {"Value", ScriptType::Long}, {"Map", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SpawnObjectOnPlayer", 110, {{"ObjectType", ScriptType::Long}, {"Value", ScriptType::Long}, {"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"DestroyObject", 111, {{"Object", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"FDestroyObject", 112, {{"Object", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"FSpawnObjectOnPlayer", 113, {{"ObjectType", ScriptType::Long}, {"Value", ScriptType::Long}, {"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"MoveObjectToPlayer", 114, {{"Object", ScriptType::Long}, {"Value", ScriptType::Long}, {"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"MoveObjectToMap", 115, {{"Object", ScriptType::Long}, {"Value", ScriptType::Long}, {"Map", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"FMoveObjectToPlayer", 116, {{"Object", ScriptType::Long}, {"Value", ScriptType::Long}, {"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"FMoveObjectToMap", 117, {{"Object", ScriptType::Long}, {"Value", ScriptType::Long}, {"Map", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetObjectValue", 118, {{"Object", ScriptType::Long}, {"Index", ScriptType::Long}, {"Value", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetPlayerActive", 119, {{"Player", ScriptType::Long}, {"Index", ScriptType::Long}, {"Object", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetObjectType", 120, {{"Object", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetNPCType", 121, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetB1", 122, {{"Value", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetB2", 123, {{"Value", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetB3", 124, {{"Value", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetB4", 125, {{"Value", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetW1", 126, {{"Value", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetW2", 127, {{"Value", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"MakeValueFromBytes", 128, {{"B1", ScriptType::Long}, {"B2", ScriptType::Long}, {"B3", ScriptType::Long}, {"B4", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"MakeValueFromWords", 129, {{"W1", ScriptType::Long}, {"W2", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"ShowAnimation", 130, {{"Map", ScriptType::Long}, {"Image", ScriptType::Long}, {"TargetType", ScriptType::Long}, {"TargetID", ScriptType::Long}, {"LoopCount", ScriptType::Long}}, ScriptType::None, ""},
        {"ShowProjectile", 131, {{"Map", ScriptType::Long}, {"Sprite", ScriptType::Long}, {"SourceType", ScriptType::Long}, {"SourceID", ScriptType::Long}, {"TargetType", ScriptType::Long}, {"TargetID", ScriptType::Long}, {"Animation", ScriptType::Long}, {"Wav", ScriptType::Long}, {"Light", ScriptType::Long}}, ScriptType::None, ""},
        {"PlayPlayerSound", 132, {{"Player", ScriptType::Long}, {"Wav", ScriptType::Long}}, ScriptType::None, ""},
        {"PlayMapSound", 133, {{"Map", ScriptType::Long}, {"Wav", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}}, ScriptType::None, ""},
        {"ValidMove", 134, {{"Map", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}, {"D", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetSkillValue", 135, {{"Skill", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetSkillValue", 136, {{"Skill", ScriptType::Long}, {"Index", ScriptType::Long}, {"Value", ScriptType::Long}}, ScriptType::None, ""},
        {"GetSkillUserData", 137, {{"Skill", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerSkillCount", 138, {{"Player", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"GetPlayerSkill", 139, {{"Player", ScriptType::Long}, {"Index", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"FindPlayerSkill", 140, {{"Player", ScriptType::Long}, {"SkillType", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"AddPlayerSkill", 141, {{"Player", ScriptType::Long}, {"SkillType", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"RemovePlayerSkill", 142, {{"Player", ScriptType::Long}, {"Skill", ScriptType::Long}}, ScriptType::None, ""},
        {"GetPlayerState", 143, {{"Player", ScriptType::Long}, {"State", ScriptType::Long}}, ScriptType::Long, "LONG"},
        {"SetPlayerState", 144, {{"Player", ScriptType::Long}, {"State", ScriptType::Long}, {"Value", ScriptType::Long}}, ScriptType::None, ""},
        {"SpawnNPC", 145, {{"NPCType", ScriptType::Long}, {"Map", ScriptType::Long}, {"X", ScriptType::Long}, {"Y", ScriptType::Long}, {"D", ScriptType::Long}}, ScriptType::Long, "Long"},
        {"SetNPCTarget", 146, {{"NPC", ScriptType::Long}, {"TargetType", ScriptType::Long}, {"TargetID", ScriptType::Long}, {"TargetRadius", ScriptType::Long}, {"TargetMode", ScriptType::Long}}, ScriptType::None, ""},
        {"GetNPCTargetDistance", 147, {{"NPC", ScriptType::Long}}, ScriptType::Long, "Long"},
    };
    // The rows and their parameter lists are built once, at the first call; later calls return the
    // same object, so a pointer to a row stays good while the program runs.
    return table;
}

// Gives the word for a parameter's type in a declaration. Result types do not pass through here,
// since they are printed from the row's own ResultSpelling; a change to these words leaves the
// results as they were. The view points at a string literal, so it does not expire.
std::string_view TypeWord(ScriptType type) {
    // Whatever is not String becomes "Long", ScriptType::None included. This is enough for the
    // table, whose parameters are all Long or String; a parameter of a further type would need a
    // word of its own here, or it would be declared as Long without any error.
    return type == ScriptType::String ? "String" : "Long";
}

}  // namespace

// The span borrows the static table, so a caller may keep it without copying the rows. An index
// into it equals the row's LookupNumber only as long as the table keeps its order.
std::span<const HostFunction> HostFunctions() { return HostTable(); }

// Lines made by walking this span come out in table order, the same on each run. It is a view as
// well: copying it copies a pointer and a length, not the constants.
std::span<const PredefinedConstant> PredefinedConstants() { return ConstantTable(); }

// Builds the definition of one constant in the script language: the row {"STATE_DEAD", 16} becomes
// "CONST STATE_DEAD = 16". The name goes in exactly as it stands in the row, so the table has to
// hold names that the script language can read.
std::string PreludeConstantLine(const PredefinedConstant& constant) {
    // The blank at the end separates the keyword from the name; the pieces are joined without any
    // other spacing.
    std::string line = "CONST ";
    line += constant.Name;
    line += " = ";
    // std::to_string writes plain decimal digits without separators, so ALL gives "CONST ALL =
    // 2147483647".
    line += std::to_string(constant.Value);
    // The line has no line break at its end; whoever joins several of them has to put one in
    // between.
    return line;
}

// Builds the script-language declaration of one host function from its row: keyword, name,
// parameters, the result type if there is one, and the lookup number. StrCat becomes "EXTERNAL
// FUNCTION StrCat(String1 as String, String2 as String) as String = 3", and FlashPlayer, which has
// no result, becomes "EXTERNAL SUB FlashPlayer(Player as Long, Color as Long) = 58". As with the
// constants, no line break is added.
std::string HostDeclarationLine(const HostFunction& function) {
    // IsSub() decides twice, here on the keyword and after the parameter list on the result type.
    // Both places must use the same test, or a SUB could get a result type or a FUNCTION lose its
    // own.
    std::string line = function.IsSub() ? "EXTERNAL SUB " : "EXTERNAL FUNCTION ";
    line += function.Name;
    // The parentheses are written even when there are no parameters: GetLightLevel becomes
    // "EXTERNAL FUNCTION GetLightLevel() as Long = 102".
    line += '(';
    // The parameters keep the order of the row, and that order is part of the declaration. In
    // SendMapAllBut, Map comes before Player and both are Long, so swapping them in the table
    // would give a declaration with the same types that says something else.
    for (std::size_t i = 0; i < function.Params.size(); ++i) {
        // The comma goes in front of each parameter but the first, so none is left after the last
        // one and a list of one has none at all.
        if (i > 0) line += ", ";
        line += function.Params[i].Name;
        line += " as ";
        // The word comes from the parameter's enum type, so the two parameters of SendAll become
        // "Message as String" and "Color as Long".
        line += TypeWord(function.Params[i].Type);
    }
    line += ')';
    // A SUB skips this step, so its closing parenthesis is followed directly by the equals sign
    // and the number.
    if (!function.IsSub()) {
        line += " as ";
        // The spelling is copied from the row and not made by TypeWord, which keeps its upper and
        // lower case: the line for GetPlayerState ends in "as LONG = 143", while the one for
        // GetPlayerSkill ends in "as Long = 139".
        line += function.ResultSpelling;
    }
    line += " = ";
    // The number is read from the row rather than counted, so the line comes out the same whether
    // the entry is rendered alone or as part of a walk through the table. MoveObjectToMap ends in
    // "= 115" either way.
    line += std::to_string(function.LookupNumber);
    return line;
}

}  // namespace tarn
