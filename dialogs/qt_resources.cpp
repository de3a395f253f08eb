#include "dialogs/qt_resources.h"

QString LoadStringResource(int id) {
    const char* text = ResourceString(id);
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

QString CommandPrompt(int id) {
    return LoadStringResource(id).section(QLatin1Char('\n'), 0, 0);
}

QString CommandTooltip(int id) {
    const QString text = LoadStringResource(id);
    const int newline = text.indexOf(QLatin1Char('\n'));
    return newline < 0 ? QString() : text.mid(newline + 1);
}

QString CommandName(int id) {
    const char* name = CommandSymbol(id);
    return name == nullptr ? QString() : QString::fromLatin1(name);
}
