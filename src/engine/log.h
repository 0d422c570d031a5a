// The engine's log: lines go to standard error (unless quiet) and to every listener, which
// is how the debug panel shows them.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogType { Log, Warning, Error };

class Log {
  public:
    using Listener = std::function<void(LogType, const std::string&)>;

    static void Info(const std::string& message) { Write(LogType::Log, message); }
    static void Warning(const std::string& message) { Write(LogType::Warning, message); }
    static void Error(const std::string& message) { Write(LogType::Error, message); }
    // Detail for developers; printed only when verbose output is on, never sent to listeners.
    static void Verbose(const std::string& message);
    static void Write(LogType type, const std::string& message);

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Standard error output: on by default; the tests and simulate turn it down.
    static void SetEcho(bool echo);
    static void SetVerbose(bool verbose);
};

}  // namespace engine
