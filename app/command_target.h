// Something a command of the main window can be routed to: the frame asks its view, the
// document, itself and the application in turn, the first that handles the command runs it.
#pragma once

class CommandTarget {
  public:
    virtual ~CommandTarget() = default;
    // Runs the command; false when this target has no handler for it.
    virtual bool OnCommand(int id) = 0;
    // Whether this target has a handler for the command (commands nobody handles are disabled).
    virtual bool HandlesCommand(int id) const = 0;
};
