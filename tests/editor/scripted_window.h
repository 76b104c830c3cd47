// A window back end that plays a designer's script: whenever the program has
// shown a frame and has no input left, the next step runs. A step returns
// false while what it waits for is not on screen yet, and is tried again
// after the next frame. A step that never becomes ready, or a program that
// keeps running after the last step, fails the test and stops the program.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "gui/core/app_frame.h"
#include "platform/window/platform_window.h"

namespace tarn::test {

template <class Base>
class ScriptedWindow : public Base {
public:
    using Step = std::function<bool()>;
    static constexpr int kPatience = 400;  // frames a step may wait

    using Base::Base;

    void Then(std::string description, Step step) {
        steps_.push_back({std::move(description), std::move(step)});
    }
    bool Finished() const { return steps_.empty(); }
    // Says what is on screen, for the message of a failed step.
    std::function<std::string()> Describe;
    // Called after every presented frame (the frame is readable then).
    std::function<void()> OnPresent;
    const std::string& LastStep() const { return last_; }

    bool PeekMessage(platform::WindowMessage& message) override {
        if (Base::PeekMessage(message)) return true;
        if (!presented_) return false;
        presented_ = false;
        if (!PlayStep()) return false;
        return Base::PeekMessage(message);
    }

    // The program waits with its frame up to date: the next step's moment.
    platform::WaitResult WaitMessage(uint32_t timeoutMs) override {
        if constexpr (requires { this->PendingMessages(); }) {
            if (this->PendingMessages() != 0) return platform::WaitResult::Ready;
        }
        presented_ = false;
        if (steps_.empty()) {
            const platform::WaitResult base = Base::WaitMessage(timeoutMs);
            if (base != platform::WaitResult::Never) return base;
            // Patience first, as while frames were drawn, before a wait that
            // nothing answers takes its Cancel.
            if (++idle_ <= kPatience) return platform::WaitResult::TimedOut;
            GiveUp("the program kept running after the last step");
            return platform::WaitResult::TimedOut;
        }
        PlayStep();
        return platform::WaitResult::Ready;
    }

    platform::PresentResult Present(const platform::FrameView& frame) override {
        presented_ = true;
        const platform::PresentResult result = Base::Present(frame);
        if (OnPresent) OnPresent();
        return result;
    }

private:
    struct ScriptStep {
        std::string Description;
        Step Run;
    };

    // Runs the next step; false when there was none.
    bool PlayStep() {
        if (steps_.empty()) {
            if (++idle_ > kPatience) GiveUp("the program kept running after the last step");
            return false;
        }
        // The step leaves the queue while it runs: a step that opens a modal
        // wait pumps messages itself, and the later steps play inside it.
        ScriptStep step = std::move(steps_.front());
        steps_.pop_front();
        if (step.Run()) {
            last_ = step.Description;
            waited_ = 0;
        } else {
            const std::string description = step.Description;
            steps_.push_front(std::move(step));
            if (++waited_ > kPatience) GiveUp("step never became possible: " + description);
        }
        return true;
    }

    void GiveUp(const std::string& why) {
        ADD_FAILURE() << why << " (last step done: " << (last_.empty() ? "none" : last_)
                      << "; on screen: " << (Describe ? Describe() : std::string("?")) << ")";
        steps_.clear();
        idle_ = 0;
        RequestFatalExit("test script stopped");
    }

    std::deque<ScriptStep> steps_;
    std::string last_;
    bool presented_ = false;
    int waited_ = 0;
    int idle_ = 0;
};

}  // namespace tarn::test
