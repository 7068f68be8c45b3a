#include "WindowGuard.hpp"

#include "GuiApplication.hpp"
#include "IInvalidRequest.hpp"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// One call carried to the GUI thread, as its waiting caller sees it.
struct Ticket {
    bool finished = false; // served, dropped or abandoned: the caller may go on
    bool served = false;
    std::exception_ptr failure;
};

struct GuardState {
    std::mutex mutex;
    std::condition_variable finished;
    // The live windows, each with the tickets of the calls waiting for it.
    std::unordered_map<const void*, std::vector<std::shared_ptr<Ticket>>> windows;
};

GuardState& state() {
    // Never destroyed: see the header.
    static GuardState* guardState = new GuardState;
    return *guardState;
}

void finish(GuardState& guard, Ticket& ticket) {
    ticket.finished = true;
    guard.finished.notify_all();
}

void forget(GuardState& guard, const void* window, const std::shared_ptr<Ticket>& ticket) {
    auto found = guard.windows.find(window);
    if (found == guard.windows.end())
        return;
    std::erase(found->second, ticket);
}

// Releases the waiting caller if the carried call is destroyed unserved, as
// when the queue is dropped.
struct AbandonGuard {
    const void* window;
    std::shared_ptr<Ticket> ticket;
    ~AbandonGuard() {
        GuardState& guard = state();
        std::lock_guard lock(guard.mutex);
        if (!ticket->finished) {
            forget(guard, window, ticket);
            finish(guard, *ticket);
        }
    }
};

} // namespace

void WindowGuard::enlist(const void* window) {
    GuardState& guard = state();
    std::lock_guard lock(guard.mutex);
    guard.windows.try_emplace(window);
}

void WindowGuard::retire(const void* window) {
    GuardState& guard = state();
    std::lock_guard lock(guard.mutex);
    auto found = guard.windows.find(window);
    if (found == guard.windows.end())
        return;
    for (const std::shared_ptr<Ticket>& ticket : found->second)
        finish(guard, *ticket);
    guard.windows.erase(found);
}

bool WindowGuard::isAlive(const void* window) {
    if (!window)
        return true;
    GuardState& guard = state();
    std::lock_guard lock(guard.mutex);
    return guard.windows.contains(window);
}

bool WindowGuard::run(const void* window, const std::function<void()>& call) {
    if (GuiApplication::isGuiThread()) {
        if (!isAlive(window))
            return false;
        call();
        return true;
    }
    if (!GuiApplication::exists())
        throw IInvalidRequest("There is no GUI thread to carry the call to");

    GuardState& guard = state();
    auto ticket = std::make_shared<Ticket>();
    {
        std::lock_guard lock(guard.mutex);
        if (window) {
            auto found = guard.windows.find(window);
            if (found == guard.windows.end())
                return false;
            found->second.push_back(ticket);
        }
    }
    // Only the queued call holds the abandon guard, so that the caller is
    // released when the call is destroyed unserved. Made in place: a temporary
    // guard would release the caller as it is destroyed.
    auto abandon = std::make_shared<AbandonGuard>(window, ticket);
    GuiApplication::post([window, ticket, abandon = std::move(abandon), call] {
        GuardState& guard = state();
        {
            std::lock_guard lock(guard.mutex);
            if (ticket->finished)
                return; // released when the window went
        }
        std::exception_ptr failure;
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(guard.mutex);
        forget(guard, window, ticket);
        ticket->served = true;
        ticket->failure = failure;
        finish(guard, *ticket);
    });

    std::unique_lock lock(guard.mutex);
    guard.finished.wait(lock, [&] { return ticket->finished; });
    if (ticket->failure)
        std::rethrow_exception(ticket->failure);
    return ticket->served;
}

void WindowGuard::post(const void* window, std::function<void()> call) {
    if (!GuiApplication::exists())
        throw IInvalidRequest("There is no GUI thread to post the request to");
    if (!isAlive(window))
        return;
    GuiApplication::post([window, call = std::move(call)] {
        if (isAlive(window))
            call();
    });
}
