/*
 * Turns control callbacks into strings in one shared list that tests read back. LogEverything
 * wires the handlers to a control, and each call then appends an entry in call order, such as
 * "click:3", or "down:3:0@10,20" for button 0. Nothing here empties the list, so a test clears it
 * first.
 */
#include "event_log.h"

#include <algorithm>

namespace tarn::testing {

// Callers get the list itself, so a test can clear it through this reference.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Matches whole entries: "click:1" does not count "click:12".
int CountEvents(const std::string& event) {
    return static_cast<int>(std::count(Events().begin(), Events().end(), event));
}

namespace {

void Log(const char* what, const Control* c) {
    Events().push_back(std::string(what) + ":" + std::to_string(c->Tag));
}

}  // namespace

void LogClick(Control* c) {
    Log("click", c);
}
void LogDoubleClick(Control* c) {
    Log("double", c);
}
void LogBlur(Control* c) {
    Log("blur", c);
}
void LogFocus(Control* c) {
    Log("focus", c);
}
void LogClose(Control* c) {
    Log("close", c);
}

void LogMouseDown(Control* c, const MouseEvent& press) {
    Events().push_back("down:" + std::to_string(c->Tag) + ":" + std::to_string(press.Button) + "@" +
                       std::to_string(press.X) + "," + std::to_string(press.Y));
}

void LogMouseUp(Control* c, const MouseEvent& release) {
    Events().push_back("up:" + std::to_string(c->Tag) + ":" + std::to_string(release.Button) + "@" +
                       std::to_string(release.X) + "," + std::to_string(release.Y));
}

void LogMouseMove(Control* c, const MouseEvent& move) {
    Events().push_back("move:" + std::to_string(c->Tag) + "@" + std::to_string(move.X) + "," +
                       std::to_string(move.Y));
}

// Replaces the handlers already set in these eight slots.
void LogEverything(Control* c) {
    c->ClickHandler = &LogClick;
    c->DoubleClickHandler = &LogDoubleClick;
    c->BlurHandler = &LogBlur;
    c->FocusHandler = &LogFocus;
    c->CloseHandler = &LogClose;
    c->MouseDownHandler = &LogMouseDown;
    c->MouseUpHandler = &LogMouseUp;
    c->MouseMoveHandler = &LogMouseMove;
}

}  // namespace tarn::testing
