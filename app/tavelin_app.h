// The application: its names and profile settings, the one document, the main frame with its
// view, the shared printer, the command line, and the commands the application handles (New,
// Print Setup, About).
#pragma once

#include <QStringList>
#include <memory>

#include "base/command_target.h"

class CMainFrame;
class CTavelinDoc;
class QPrinter;
class QSettings;
class QtUiServices;
class UiServices;

class CTavelinApp : public CommandTable<CTavelinApp> {
  public:
    // The organisation under which the profile settings are kept.
    static const char kRegistryKey[];

    // `ui` replaces the Qt dialogs and message boxes (tests); by default the application
    // installs its own.
    explicit CTavelinApp(UiServices* ui = nullptr);
    // Destroys the frame (and with it the view) first, then the document, which deletes the
    // composite file.
    ~CTavelinApp() override;
    CTavelinApp(const CTavelinApp&) = delete;
    CTavelinApp& operator=(const CTavelinApp&) = delete;

    // Sets up the application and carries out the command line (`arguments` as
    // QCoreApplication::arguments gives them, the program first). Returns false when the
    // application is to end at once: a bad command line, a failed start or a finished print
    // request; ExitCode then tells the status to end with.
    bool InitInstance(const QStringList& arguments);
    int ExitCode() const { return m_nExitCode; }
    // InitInstance with the process's arguments, then the event loop.
    int Run();

    // New, Print Setup and About.
    static const std::vector<Command<CTavelinApp>>& Commands();
    void OnFileNew();
    void OnFilePrintSetup();
    void OnAppAbout();
    // Stores the language to start in next time and tells the user so.
    void OnViewLanguageJapanese();
    void OnViewLanguageEnglish();

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CTavelinDoc* GetDocument() const { return m_pDocument.get(); }
    QPrinter* GetPrinter() const { return m_pPrinter.get(); }
    QSettings* GetProfile() const { return m_pProfile.get(); }

  private:
    void ChooseLanguage(const char* code);

    std::unique_ptr<QtUiServices> m_pOwnUi;
    std::unique_ptr<QSettings> m_pProfile;
    std::unique_ptr<QPrinter> m_pPrinter;
    // Declared before the frame so that it is destroyed after it.
    std::unique_ptr<CTavelinDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    int m_nExitCode = 0;
};
