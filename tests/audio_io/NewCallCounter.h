#pragma once

#include <atomic>
#include <cstddef>

// Counts the calls of the global operator new made by the current thread while a scope runs, so
// that a test can show that a real-time path does not allocate. (The operator is replaced for this
// test program in NewCallCounter_fixture.cpp.)
namespace new_call_counter {

// Calls of operator new on this thread since it started.
std::size_t callsOnThisThread();

} // namespace new_call_counter

class NewCallScope {
public:
    NewCallScope() : start_(new_call_counter::callsOnThisThread()) {}
    // Calls made on this thread since the scope began.
    std::size_t calls() const { return new_call_counter::callsOnThisThread() - start_; }

private:
    std::size_t start_;
};
