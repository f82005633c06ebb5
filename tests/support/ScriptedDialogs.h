// Dialogs that answer from a script and remember what they were asked.
#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedDialogs : public platform::Dialogs {
public:
    ScriptedDialogs() { platform::SetDialogs(this); }
    ~ScriptedDialogs() override { platform::SetDialogs(nullptr); }

    platform::ModalResult Confirm(const std::string& message) override
    {
        confirmations.push_back(message);
        if (answers.empty()) return platform::ModalResult::Cancel;
        const platform::ModalResult r = answers.front();
        answers.pop_front();
        return r;
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    void ShowMessage(const std::string& message) override { messages.push_back(message); }

    std::deque<platform::ModalResult> answers;
    std::vector<std::string> confirmations;
    std::vector<std::string> errors;
    std::vector<std::string> messages;
};
