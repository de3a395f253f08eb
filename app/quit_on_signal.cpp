/*
 * Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the Qt event loop through a self-pipe.
 * The handler writes one byte, and a socket notifier on the read end drains the pipe and calls
 * QCoreApplication::quit.
 */
#include "app/quit_on_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {
int g_signalPipe[2] = {-1, -1};

// Only an async-signal-safe write here; the event loop does the rest.
void OnTerminationSignal(int) {
    const char byte = 1;
    const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
    (void)ignored;
}
}  // namespace

void QuitOnTerminationSignals(QObject* parent) {
    // A second call returns at once because the pipe is already open; a failed pipe() installs
    // nothing.
    if (g_signalPipe[0] >= 0 || ::pipe(g_signalPipe) != 0) {
        return;
    }
    for (const int fd : g_signalPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}
