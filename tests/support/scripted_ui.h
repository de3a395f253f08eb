// A UiServices for tests: answers come from queues the test fills, and every call is recorded so
// that a test can check what the user would have seen.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

#include "dialogs/ui_services.h"

class ScriptedUi : public UiServices {
  public:
    struct Box {
        QString text;
        QString caption;
        Icon icon;
        bool yesNo;
        bool askToSave = false;  // Save, Discard or Cancel
    };
    struct Dialog {
        bool save;
        QString initialPath;
        QString filter;
        int filterIndex;
    };

    FileDialogResult GetSaveFileName(QWidget*, const QString& initialPath, const QString& filter,
                                     int filterIndex) override {
        dialogs.push_back({true, initialPath, filter, filterIndex});
        return NextFileAnswer();
    }
    FileDialogResult GetOpenFileNames(QWidget*, const QString& filter) override {
        dialogs.push_back({false, QString(), filter, 0});
        return NextFileAnswer();
    }
    Button MessageBox(QWidget*, const QString& text, const QString& caption, Icon icon,
                      bool yesNo) override {
        boxes.push_back({text, caption, icon, yesNo});
        if (!yesNo) {
            return Button::Ok;
        }
        if (yesNoAnswers.empty()) {
            return Button::No;
        }
        const Button answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    // Unscripted, the question is answered Discard, as an unscripted yes/no question is No.
    Button AskToSave(QWidget*, const QString& text, const QString& caption) override {
        boxes.push_back({text, caption, Icon::Warning, false, true});
        if (saveAnswers.empty()) {
            return Button::Discard;
        }
        const Button answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    void MessageBeep() override { ++beeps; }
    void BeginWaitCursor() override { ++waitDepth, ++waitCursorBegins; }
    void RestoreWaitCursor() override {}
    void EndWaitCursor() override { --waitDepth; }

    // Queues the answer of the next file dialog: a cancel, or the paths with the filter index.
    void QueueCancel() { fileAnswers.push_back(FileDialogResult{}); }
    void QueueFiles(const QStringList& paths, int filterIndex = 1) {
        FileDialogResult r;
        r.accepted = true;
        r.paths = paths;
        r.filterIndex = filterIndex;
        fileAnswers.push_back(r);
    }

    std::deque<FileDialogResult> fileAnswers;
    std::deque<Button> yesNoAnswers;
    std::deque<Button> saveAnswers;  // Save, Discard or Cancel
    QList<Dialog> dialogs;
    QList<Box> boxes;
    int beeps = 0;
    int waitDepth = 0;
    int waitCursorBegins = 0;

  private:
    FileDialogResult NextFileAnswer() {
        if (fileAnswers.empty()) {
            return FileDialogResult{};  // an unscripted dialog is cancelled
        }
        FileDialogResult r = fileAnswers.front();
        fileAnswers.pop_front();
        return r;
    }
};
