/*
 * Prints each message to standard error with a prefix for its severity, then hands it to the
 * listeners in the order they were added. The switches, the listeners and the id counter sit in
 * one thread-local record, so a listener added or a switch set on one thread has no effect on
 * messages written from another.
 */
#include "engine/log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct LogState {
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    bool echo = true;
    bool verbose = false;
};
thread_local LogState g_log;

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Warning:
            return "warning: ";
        case LogType::Error:
            return "error: ";
        default:
            return "";
    }
}
}  // namespace

void Log::Write(LogType type, const std::string& message) {
    if (g_log.echo) std::fprintf(stderr, "%s%s\n", Prefix(type), message.c_str());
    // Iterates over a copy, so a listener may add or remove listeners, itself included, while it
    // is being called; one removed midway still gets this message.
    auto listeners = g_log.listeners;
    for (auto& [id, listener] : listeners)
        listener(type, message);
}

void Log::Verbose(const std::string& message) {
    if (g_log.verbose) std::fprintf(stderr, "%s\n", message.c_str());
}

int Log::AddListener(Listener listener) {
    int id = g_log.nextId++;
    g_log.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    std::erase_if(g_log.listeners, [id](auto& p) { return p.first == id; });
}

void Log::SetEcho(bool echo) {
    g_log.echo = echo;
}
void Log::SetVerbose(bool verbose) {
    g_log.verbose = verbose;
}

}  // namespace engine
