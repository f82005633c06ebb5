// Dialogs that answer from a script and remember what they were asked.
#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <memory>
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
    // The Yes/No box takes its answer from the same script; an empty script answers No.
    platform::ModalResult ConfirmYesNo(const std::string& message) override
    {
        yesNoConfirmations.push_back(message);
        if (answers.empty()) return platform::ModalResult::No;
        const platform::ModalResult r = answers.front();
        answers.pop_front();
        return r == platform::ModalResult::Yes ? r : platform::ModalResult::No;
    }
    // The file dialogs answer with the next path of their script; an empty script cancels.
    bool OpenFile(const platform::FileDialogOptions& options, std::string& path) override
    {
        openDialogs.push_back(options);
        if (openPaths.empty()) return false;
        path = openPaths.front();
        openPaths.pop_front();
        return true;
    }
    bool SaveFile(const platform::FileDialogOptions& options, std::string& path) override
    {
        saveDialogs.push_back(options);
        if (savePaths.empty()) return false;
        path = savePaths.front();
        savePaths.pop_front();
        return true;
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    void ShowMessage(const std::string& message) override { messages.push_back(message); }
    // Answers with the next font or colour of the script; an empty script cancels.
    bool ChooseFont(platform::Font& f) override
    {
        fontPresets.push_back(f);
        if (fonts.empty()) return false;
        const platform::Color keep = f.color;
        f = fonts.front();
        f.color = keep;
        fonts.pop_front();
        return true;
    }
    bool ChooseColor(platform::Color& c) override
    {
        colorPresets.push_back(c);
        if (colors.empty()) return false;
        c = colors.front();
        colors.pop_front();
        return true;
    }

    // A progress window remembers every step it was shown; with cancelAtStep >= 0 its cancel
    // button is pressed once it has shown that many steps done.
    struct ProgressRecord {
        std::string title;
        std::string label;
        std::vector<std::pair<int, int>> steps;  // done, total
        bool closed = false;
    };
    class ScriptedProgress : public platform::Progress {
    public:
        ScriptedProgress(ProgressRecord& record, int cancelAt) : record_(record), cancelAt_(cancelAt) {}
        ~ScriptedProgress() override { record_.closed = true; }
        void SetProgress(int done, int total) override { record_.steps.emplace_back(done, total); }
        bool Cancelled() override
        {
            return cancelAt_ >= 0 && !record_.steps.empty() && record_.steps.back().first >= cancelAt_;
        }

    private:
        ProgressRecord& record_;
        int cancelAt_;
    };
    std::unique_ptr<platform::Progress> ShowProgress(const std::string& title, const std::string& label) override
    {
        progress.push_back(std::make_unique<ProgressRecord>());
        progress.back()->title = title;
        progress.back()->label = label;
        return std::make_unique<ScriptedProgress>(*progress.back(), cancelAtStep);
    }

    int cancelAtStep = -1;
    std::vector<std::unique_ptr<ProgressRecord>> progress;
    std::deque<platform::ModalResult> answers;
    std::vector<std::string> confirmations;
    std::vector<std::string> yesNoConfirmations;
    std::deque<std::string> openPaths;
    std::deque<std::string> savePaths;
    std::vector<platform::FileDialogOptions> openDialogs;
    std::vector<platform::FileDialogOptions> saveDialogs;
    std::vector<std::string> errors;
    std::vector<std::string> messages;
    std::deque<platform::Font> fonts;
    std::deque<platform::Color> colors;
    std::vector<platform::Font> fontPresets;
    std::vector<platform::Color> colorPresets;
};
