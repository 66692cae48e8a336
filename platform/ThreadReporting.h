#pragma once

#include <cstdint>

// Where the thread classes report what goes wrong on their threads. The application shell points
// these at its message channel at start-up; until then each report goes to standard error.
struct ThreadReportHooks {
    // A warning for the user (the message channel's warning sink).
    void (*postWarning)(const char* text) = nullptr;
    // A thread body ended by an exception: the stage text (the thread's name) and what was thrown.
    void (*reportStageFault)(const char* stage, const char* what) = nullptr;
    // Raises the error that the main loop acts on (the base error hook of every worker thread).
    void (*markError)() = nullptr;
    // A library the program uses at run time lacks a function the program needs (a library of
    // another version): the stage text and the address of the look-up. The program goes on
    // without what the library would have given.
    void (*reportMissingFunction)(const char* stage, std::uintptr_t address) = nullptr;
};

// Replaces the hooks; a null member falls back to standard error. Call before threads start.
void setThreadReportHooks(const ThreadReportHooks& hooks);

void reportThreadWarning(const char* text);
void reportThreadStageFault(const char* stage, const char* what);
void reportThreadError();
void reportThreadMissingFunction(const char* stage, std::uintptr_t address);
