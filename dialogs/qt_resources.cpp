#include "dialogs/qt_resources.h"

#include <QCoreApplication>

namespace {

// The translation contexts of base/resources.cpp. A resource text reaches the Qt layer without
// its context, so each is tried in turn; a text shared by two contexts carries the same
// translation in both.
const char* const kContexts[] = {
    "StringTable",
    "Menu",
    "Units",
    "CCompositionPanel",
    "CSizeCalculatorDialog",
    "CTavelinView",
    "CJobCommands",
    "CAboutDialog",
    "CTavelinApp",
    "CChartDialog",             // calibration charts
    "BackgroundWork",           // the progress dialog
    "CLensPreviewDialog",       // lens-effect preview
    "CPrintReadyExportDialog",  // print-ready export
    "EngineReasons",            // the print-ready engine's reasons for refusing
};

}  // namespace

QString TranslateResource(const char* text) {
    if (text == nullptr) {
        return QString();
    }
    const QString source = QString::fromUtf8(text);
    for (const char* context : kContexts) {
        const QString translated = QCoreApplication::translate(context, text);
        if (translated != source) {
            return translated;
        }
    }
    return source;
}

QString LoadStringResource(int id) {
    return TranslateResource(ResourceString(id));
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
