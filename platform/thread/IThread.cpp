#include "IThread.hpp"

#include "EndCurrentThread.hpp"
#include "IOutOfSystemResource.hpp"
#include "WalkLimits.hpp"

#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <unordered_set>

namespace {

// What a new thread receives: its own reference to the function object.
struct ThreadStart {
    IReference<IThreadFn> function;
};

// The reference of the thread that is running, for endCurrentThread.
thread_local IReference<IThreadFn>* t_function = nullptr;

// The program lets its thread objects go without destroying them: they last
// until the process ends. Keeping them listed keeps them reachable, so a leak
// check does not take them for lost memory. The list itself is never destroyed,
// since a thread may still be starting while the process ends.
struct ThreadList {
    std::mutex mutex;
    std::unordered_set<const IThread*> threads;
};

ThreadList& threadList() {
    static ThreadList* list = new ThreadList;
    return *list;
}

extern "C" void* threadMain(void* argument) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    t_function = &start->function;
    // On this layer a thread needs no message queue of its own for the window
    // system: every call on a window is carried to the thread that owns it. So
    // being set up for the window system asks for nothing more here.
    start->function->run();
    t_function = nullptr;
    // Dropping the thread's reference is normally the last one: the function
    // object is destroyed here, on this thread.
    start.reset();
    return nullptr;
}

} // namespace

IThread::IThread(const IReference<IThreadFn>& function, bool) {
    // The thread's own reference is taken before the thread exists, so the
    // caller may drop its handle at any moment after this constructor without
    // the count ever reaching 0 while the thread runs.
    auto start = std::make_unique<ThreadStart>(ThreadStart{function});
    ThreadList& list = threadList();
    {
        std::lock_guard lock(list.mutex);
        list.threads.insert(this);
    }

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // Every thread has room for the deepest walk.
    pthread_attr_setstacksize(&attributes, kScanStackBytes);
    pthread_t thread;
    int error = pthread_create(&thread, &attributes, threadMain, start.get());
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        {
            std::lock_guard lock(list.mutex);
            list.threads.erase(this);
        }
        start.reset();
        throw IOutOfSystemResource(std::string("pthread_create: ") + std::strerror(error));
    }
    start.release(); // the new thread owns it now
}

IThread::~IThread() {
    ThreadList& list = threadList();
    std::lock_guard lock(list.mutex);
    list.threads.erase(this);
}

bool IThread::defaultAutoInitGUI() {
    // Every process that this layer serves is a windowed one.
    static const bool windowed = true;
    return windowed;
}

void endCurrentThread() {
    // Release the function object first, then end the thread. Ending the thread
    // unwinds its stack, so the objects it holds are released on the way.
    if (t_function) {
        *t_function = IReference<IThreadFn>();
        t_function = nullptr;
    }
    pthread_exit(nullptr);
}
