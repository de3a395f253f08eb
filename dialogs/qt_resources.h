// The resources of base/resources.h as the Qt layers show them: string-table entries, command
// prompts, tooltips and symbolic names, and the dialogs' texts, as QStrings.
#pragma once

#include <QString>

#include "base/resources.h"

// A text of base/resources.h (UTF-8, as every text there is) in the user's language: the installed
// translation if there is one, else the Japanese source text. Empty for null.
QString TranslateResource(const char* text);
// The text of a string-table entry; empty for an unknown id.
QString LoadStringResource(int id);
// The status-bar prompt (before "\n") and the tooltip (after it) of a command's string.
QString CommandPrompt(int id);
QString CommandTooltip(int id);
// The symbolic name of a command identifier ("ID_FILE_SAVE"), used as the QAction's objectName;
// empty for an unknown id.
QString CommandName(int id);

// Caption of the program's message boxes.
inline QString AppCaption() {
    return LoadStringResource(IDS_APP_NAME);
}

// One of the texts of base/resources.h, translated.
inline QString UiText(const char* text) {
    return TranslateResource(text);
}
