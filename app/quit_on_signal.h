// Ends the event loop on SIGTERM, SIGINT and SIGHUP, so that a session that ends or a Ctrl+C in
// the terminal shuts the application down cleanly and the composite file is deleted.
#pragma once

class QObject;

// Installs the handlers; `parent` owns the notifier that quits the application.
void QuitOnTerminationSignals(QObject* parent);
