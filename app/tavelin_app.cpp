/*
 * Starts the application and handles its application-level commands. Run calls InitInstance, which
 * names the settings store, installs the start-up language, reads the command line, then creates
 * the printer, document and main frame, resets the document to an empty composition and opens what
 * the command line names. Run enters the Qt event loop only when InitInstance returns true. The
 * command handlers use the frame and document that InitInstance created. A bad command line ends
 * with 2, and a failed start or failed print ends with 1.
 */
#include "app/tavelin_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSettings>
#include <algorithm>
#include <cstdio>

#include "app/about_dialog.h"
#include "app/language.h"
#include "app/main_frame.h"
#include "app/quit_on_signal.h"
#include "dialogs/composition_panel.h"
#include "dialogs/job_commands.h"
#include "dialogs/qt_resources.h"
#include "dialogs/qt_ui_services.h"
#include "document/tavelin_doc.h"
#include "view/tavelin_view.h"

const char CTavelinApp::kRegistryKey[] = "Local AppWizard-Generated Applications";

// Without a supplied UiServices the application makes and owns a QtUiServices, so SetUi always
// gets a non-null one.
CTavelinApp::CTavelinApp(UiServices* ui) {
    if (ui == nullptr) {
        m_pOwnUi = std::make_unique<QtUiServices>();
        ui = m_pOwnUi.get();
    }
    SetUi(ui);
}

// The explicit resets destroy the frame, and the view it holds, before the document, whatever
// order the members are declared in. The printer, profile and own UI services go afterwards, with
// the members.
CTavelinApp::~CTavelinApp() {
    m_pMainFrame.reset();
    m_pDocument.reset();  // deletes the composite file
}

// When InitInstance returns false the event loop never starts and the code it set is returned: 0
// after --help, --version or a successful --print, 1 or 2 otherwise.
int CTavelinApp::Run() {
    QuitOnTerminationSignals(qApp);
    if (!InitInstance(QCoreApplication::arguments())) {
        return m_nExitCode;
    }
    return QApplication::exec();
}

bool CTavelinApp::InitInstance(const QStringList& arguments) {
    // The profile settings live under the organisation key and the application's name.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kRegistryKey));
    // The untranslated name: the settings' place must not depend on the language.
    QCoreApplication::setApplicationName(QString::fromUtf8(ResourceString(IDS_APP_NAME)));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    // A QSettings built without arguments takes the organisation and application names set just
    // above, so those calls must come first.
    m_pProfile = std::make_unique<QSettings>();
    InstallLanguage(StartupLanguage(*m_pProfile));

    QCommandLineParser parser;
    parser.setApplicationDescription(UiText(txt::kCommandLineDescription));
    const QCommandLineOption printOption(QStringList{QStringLiteral("p"), QStringLiteral("print")},
                                         UiText(txt::kPrintOptionDescription));
    parser.addOption(printOption);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), UiText(txt::kFileArgumentDescription),
                                 UiText(txt::kFileArgumentSyntax));
    // parse() neither prints nor exits, unlike process(), so errors, help and version are written
    // out here and InitInstance returns false.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "tavelin: %s\n%s", qPrintable(parser.errorText()),
                     qPrintable(parser.helpText()));
        m_nExitCode = 2;
        return false;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return false;
    }
    if (parser.isSet(versionOption)) {
        std::printf("tavelin 1.0\n");
        return false;
    }
    // Files as "Open with" gives them: one job, or image files to add as frames.
    const QStringList files = parser.positionalArguments();
    const auto isJob = [](const QString& file) { return IsJobFileName(file); };
    // For example "a.tavelin" alone opens the job and "a.png b.png" adds two frames, but
    // "a.tavelin b.png" is refused with exit code 2.
    if (files.size() > 1 && std::any_of(files.begin(), files.end(), isJob)) {
        std::fprintf(stderr, "tavelin: a job opens alone, without other files\n%s",
                     qPrintable(parser.helpText()));
        m_nExitCode = 2;
        return false;
    }

    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pDocument = std::make_unique<CTavelinDoc>();
    m_pMainFrame = std::make_unique<CMainFrame>(m_pDocument.get(), this);
    if (!m_pMainFrame->OnCreate()) {
        m_nExitCode = 1;
        return false;
    }
    m_pMainFrame->resize(800, 600);
    // The view is used without a null check, so a successful OnCreate must leave an active view.
    CTavelinView* view = m_pMainFrame->GetActiveView();
    view->SetPrinter(m_pPrinter.get());

    // A new, empty composition, then what the command line names: a job in its place, or image
    // files added as "開く" adds them.
    m_pDocument->DeleteContents();
    // This is the same reset as OnFileNew without the save question, since nothing can have
    // changed yet: cleared contents, no path name, then the view rebuilt from the empty document.
    m_pDocument->SetPathName(std::string());
    view->OnInitialUpdate();
    // QFile::encodeName gives the name in the file system's 8-bit encoding, for the std::string
    // that OpenJob takes.
    if (files.size() == 1 && isJob(files.first())) {
        m_pMainFrame->GetJobCommands()->OpenJob(QFile::encodeName(files.first()).toStdString());
    } else if (!files.isEmpty() && view->m_pCompositionPanel != nullptr) {
        QStringList paths;
        for (const QString& file : files) {
            paths << QFileInfo(file).absoluteFilePath();
        }
        view->m_pCompositionPanel->OpenImageFiles(paths);
    }

    // --print prints what was just opened and ends without showing the window: code 0 when
    // OnFilePrintDirect succeeds, 1 otherwise.
    if (parser.isSet(printOption)) {
        m_nExitCode = view->OnFilePrintDirect() ? 0 : 1;
        return false;
    }
    m_pMainFrame->show();
    return true;
}

// No row has an enabled rule, so each of these five commands is enabled whenever the route reaches
// the application.
const std::vector<Command<CTavelinApp>>& CTavelinApp::Commands() {
    static const std::vector<Command<CTavelinApp>> table = {
        {ID_FILE_NEW, &CTavelinApp::OnFileNew},
        {ID_FILE_PRINT_SETUP, &CTavelinApp::OnFilePrintSetup},
        {ID_APP_ABOUT, &CTavelinApp::OnAppAbout},
        {ID_VIEW_LANGUAGE_JAPANESE, &CTavelinApp::OnViewLanguageJapanese},
        {ID_VIEW_LANGUAGE_ENGLISH, &CTavelinApp::OnViewLanguageEnglish},
    };
    return table;
}

void CTavelinApp::OnFileNew() {
    // A changed job is offered for saving first, as before the window closes.
    if (!m_pMainFrame->GetJobCommands()->CanClose()) {
        return;
    }
    m_pDocument->DeleteContents();
    m_pDocument->SetPathName(std::string());
    m_pMainFrame->GetActiveView()->OnInitialUpdate();
}

void CTavelinApp::OnFilePrintSetup() {
    QPageSetupDialog dialog(m_pPrinter.get(), m_pMainFrame.get());
    dialog.exec();
}

void CTavelinApp::OnAppAbout() {
    CAboutDialog dialog(m_pMainFrame.get());
    dialog.exec();
}

void CTavelinApp::OnViewLanguageJapanese() {
    ChooseLanguage("ja");
}

void CTavelinApp::OnViewLanguageEnglish() {
    ChooseLanguage("en");
}

// The choice is written and synced before the message appears. The running texts stay as they are
// until the next start.
void CTavelinApp::ChooseLanguage(const char* code) {
    m_pProfile->setValue(QString::fromLatin1(kLanguageSetting), QString::fromLatin1(code));
    m_pProfile->sync();
    m_pMainFrame->UpdateCommandUI();
    Ui().MessageBox(m_pMainFrame.get(), LoadStringResource(IDS_LANGUAGE_NEXT_START), AppCaption(),
                    UiServices::Icon::Information);
}
