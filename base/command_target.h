// Commands of the main window as tables. Each target (the view, the document, the frame, the
// application) declares once, in its Commands() table, every command it handles: the member that
// runs it and the rule, if any, that says when it is enabled. A route walks the targets in turn.
#pragma once

#include <optional>
#include <utility>
#include <vector>

class CommandTarget {
  public:
    virtual ~CommandTarget() = default;
    // Runs the command when this target lists it; false when it does not.
    virtual bool OnCommand(int id) = 0;
    // Empty when this target does not list the command; otherwise whether it is enabled now.
    virtual std::optional<bool> CommandEnabled(int id) const = 0;
    // Whether this target lists the command and it is enabled now.
    bool HandlesCommand(int id) const { return CommandEnabled(id).value_or(false); }
};

// One row of a target's table. Without an `enabled` rule the command is always enabled.
template <class T>
struct Command {
    int id;
    void (T::*run)();
    bool (T::*enabled)() const = nullptr;
};

// The target that a class T becomes by listing its commands in
// `static const std::vector<Command<T>>& Commands()`.
template <class T>
class CommandTable : public CommandTarget {
  public:
    bool OnCommand(int id) override {
        const Command<T>* command = FindCommand(id);
        if (command == nullptr) {
            return false;
        }
        (static_cast<T*>(this)->*command->run)();
        return true;
    }

    std::optional<bool> CommandEnabled(int id) const override {
        const Command<T>* command = FindCommand(id);
        if (command == nullptr) {
            return std::nullopt;
        }
        return command->enabled == nullptr || (static_cast<const T*>(this)->*command->enabled)();
    }

  protected:
    static const Command<T>* FindCommand(int id) {
        for (const Command<T>& command : T::Commands()) {
            if (command.id == id) {
                return &command;
            }
        }
        return nullptr;
    }
};

// Targets in routing order: the first that lists a command runs it and decides whether it is
// enabled; a command that none lists is disabled. Null targets are passed over.
class CommandRoute {
  public:
    explicit CommandRoute(std::vector<CommandTarget*> targets) : m_targets(std::move(targets)) {}

    // False when no target lists the command.
    bool OnCommand(int id) const {
        for (CommandTarget* target : m_targets) {
            if (target != nullptr && target->OnCommand(id)) {
                return true;
            }
        }
        return false;
    }

    bool IsEnabled(int id) const {
        for (const CommandTarget* target : m_targets) {
            if (target == nullptr) {
                continue;
            }
            if (const std::optional<bool> enabled = target->CommandEnabled(id)) {
                return *enabled;
            }
        }
        return false;
    }

  private:
    std::vector<CommandTarget*> m_targets;
};
