/*
 * Answers the terminal's dialogs from the test's queues, front first, and records what was shown
 * or asked. Each dialog takes one queued reply; when its queue is empty it records a non-fatal
 * gtest failure and returns a neutral value, so the code under test runs on. Please-wait windows
 * are objects whose lifetime moves openWaits.
 */
#include "support/scripted_person.h"

#include <gtest/gtest.h>

namespace pos::test {
namespace {

// Raises openWaits while it lives, so a test sees zero once every window is destroyed; it holds
// references into the person, so it must not outlive it.
class CountedWait : public WaitIndicator {
public:
    CountedWait(int& open, std::vector<std::string>& steps) : open_(open), steps_(steps) { ++open_; }
    ~CountedWait() override { --open_; }
    void progress(const std::string& text) override { steps_.push_back(text); }

private:
    int& open_;
    std::vector<std::string>& steps_;
};

}  // namespace

void ScriptedPerson::message(const std::string& text, const std::string& title, MessageIcon icon)
{
    messages.push_back({text, title, icon});
}

bool ScriptedPerson::ask(const std::string& text, const std::string&, MessageIcon)
{
    questions.push_back(text);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text;
        return false;
    }
    bool a = answers.front();
    answers.pop_front();
    return a;
}

std::string ScriptedPerson::input(const std::string& caption, const std::string&, InputKind kind)
{
    if (inputs.empty()) {
        ADD_FAILURE() << "unexpected input dialog: " << caption;
        // A numeric dialog gets "0" rather than empty text, a value that still parses as a number.
        return kind == InputKind::Text ? "" : "0";
    }
    std::string a = inputs.front();
    inputs.pop_front();
    return a;
}

std::size_t ScriptedPerson::pickGoods(PagedRows&)
{
    if (picks.empty()) {
        ADD_FAILURE() << "unexpected pick list";
        return 0;
    }
    std::size_t a = picks.front();
    picks.pop_front();
    return a;
}

std::optional<Credentials> ScriptedPerson::supervisor(OperatorRight right)
{
    // Recorded before the queue is checked, so even a failing dialog appears in supervisorRights.
    supervisorRights.push_back(right);
    if (supervisors.empty()) {
        ADD_FAILURE() << "unexpected supervisor dialog for right " << rightNumber(right);
        return std::nullopt;
    }
    auto a = supervisors.front();
    supervisors.pop_front();
    return a;
}

std::unique_ptr<WaitIndicator> ScriptedPerson::pleaseWait(const std::string& text)
{
    waits.push_back(text);
    // The hook runs before the window exists, so openWaits does not yet count it.
    if (onWait)
        onWait(text);
    return std::make_unique<CountedWait>(openWaits, waitSteps);
}

std::vector<std::string> ScriptedPerson::messageTexts() const
{
    std::vector<std::string> texts;
    for (const auto& m : messages)
        texts.push_back(m.text);
    return texts;
}

}  // namespace pos::test
