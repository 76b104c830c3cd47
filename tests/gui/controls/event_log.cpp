#include "event_log.h"

#include <algorithm>

namespace tarn::testing {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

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

void LogMouseDown(Control* c, int button, int x, int y) {
    Events().push_back("down:" + std::to_string(c->Tag) + ":" + std::to_string(button) + "@" +
                       std::to_string(x) + "," + std::to_string(y));
}

void LogMouseUp(Control* c, int button, int x, int y) {
    Events().push_back("up:" + std::to_string(c->Tag) + ":" + std::to_string(button) + "@" +
                       std::to_string(x) + "," + std::to_string(y));
}

void LogMouseMove(Control* c, int x, int y) {
    Events().push_back("move:" + std::to_string(c->Tag) + "@" + std::to_string(x) + "," +
                       std::to_string(y));
}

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
