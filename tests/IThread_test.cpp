#include "IApplication.hpp"
#include "IOutOfSystemResource.hpp"
#include "IThread.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// What the threads of one test share: when the function object ends, and where.
struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    int destroyed = 0;
    pid_t destroyedOn = 0;
    pid_t ranOn = 0;
    bool released = false;
    bool pastExit = false;

    // Waits until done() holds; false after a timeout.
    bool waitFor(const std::function<bool()>& done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, done);
    }
    // Notifies under the lock: a waiter may destroy the record as soon as it sees
    // the change.
    void update(const std::function<void()>& change) {
        std::lock_guard lock(mutex);
        change();
        changed.notify_all();
    }
};

// A function object that notes its run and its destruction in a record.
class ProbeFn : public IThreadFn {
public:
    ProbeFn(Record& record, std::function<void(Record&)> body) : m_record(record), m_body(body) {}

    virtual void run() override {
        m_record.update([this] { m_record.ranOn = gettid(); });
        m_body(m_record);
    }

protected:
    virtual ~ProbeFn() override {
        m_record.update([this] {
            ++m_record.destroyed;
            m_record.destroyedOn = gettid();
        });
    }

private:
    Record& m_record;
    std::function<void(Record&)> m_body;
};

void waitForRelease(Record& record) {
    record.waitFor([&] { return record.released; });
}

bool threadGone(pid_t tid) {
    for (int i = 0; i < 1000; ++i) {
        if (!std::filesystem::exists("/proc/self/task/" + std::to_string(tid))) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

} // namespace

TEST(IReference, TakesOverTheCreationReferenceAndCopiesAddOne) {
    Record record;
    auto* probe = new ProbeFn(record, [](Record&) {});
    {
        IReference<IThreadFn> first(probe);
        EXPECT_EQ(probe->useCount(), 1u);
        {
            IReference<IThreadFn> copy(first);
            IReference<IThreadFn> assigned;
            assigned = copy;
            EXPECT_EQ(probe->useCount(), 3u);
            IReference<IThreadFn> moved(std::move(copy));
            EXPECT_FALSE(copy.valid());
            EXPECT_EQ(probe->useCount(), 3u);
        }
        EXPECT_EQ(probe->useCount(), 1u);
        EXPECT_EQ(record.destroyed, 0);
    }
    EXPECT_EQ(record.destroyed, 1);
}

TEST(IVBase, DescribesItself) {
    Record record;
    IReference<IThreadFn> probe(new ProbeFn(record, [](Record&) {}));
    EXPECT_EQ(probe->asString(), "IVBase object");
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(probe.get()));
    EXPECT_NE(probe->asDebugInfo().str().find(address), std::string::npos);
}

// The caller drops its handle while the thread is still in run: the thread's own
// reference keeps the object, and the thread destroys it when run returns.
TEST(IThread, KeepsItsReferenceUntilRunReturnsAndDestroysTheObjectOnItsThread) {
    Record record;
    auto* probe = new ProbeFn(record, waitForRelease);
    {
        IReference<IThreadFn> handle(probe);
        new IThread(handle, IThread::defaultAutoInitGUI());
        EXPECT_GE(probe->useCount(), 2u);
    }
    EXPECT_EQ(probe->useCount(), 1u);
    EXPECT_EQ(record.destroyed, 0);

    record.update([&] { record.released = true; });
    ASSERT_TRUE(record.waitFor([&] { return record.destroyed > 0; }));
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(record.destroyedOn, record.ranOn);
    EXPECT_NE(record.destroyedOn, gettid());
    EXPECT_TRUE(threadGone(record.ranOn));
}

// The thread ends before the caller drops its handle: the caller's drop is the
// last one and destroys the object on the caller's thread.
TEST(IThread, LeavesTheLastDropToTheCallerWhenTheThreadEndsFirst) {
    Record record;
    auto* probe = new ProbeFn(record, [](Record&) {});
    {
        IReference<IThreadFn> handle(probe);
        new IThread(handle);
        for (int i = 0; i < 1000 && probe->useCount() > 1; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(probe->useCount(), 1u);
        EXPECT_EQ(record.destroyed, 0);
    }
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(record.destroyedOn, gettid());
}

// exit releases the function object, then ends the calling thread at once:
// nothing after it runs, and the other threads go on.
TEST(IThread, ExitReleasesTheObjectAndEndsOnlyTheCallingThread) {
    Record record;
    auto* probe = new ProbeFn(record, [](Record& shared) {
        waitForRelease(shared);
        IApplication::current().exit();
        shared.update([&] { shared.pastExit = true; });
    });
    {
        IReference<IThreadFn> handle(probe);
        new IThread(handle);
    }
    record.update([&] { record.released = true; });
    ASSERT_TRUE(record.waitFor([&] { return record.destroyed > 0; }));
    ASSERT_TRUE(threadGone(record.ranOn));
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(record.destroyedOn, record.ranOn);
    EXPECT_FALSE(record.pastExit);
}

// Many threads start and end at once, each dropping its reference while the
// starters drop theirs: every object is destroyed exactly once.
TEST(IThread, CountsStayExactUnderConcurrentStartsAndEnds) {
    constexpr int threads = 32;
    std::vector<std::unique_ptr<Record>> records;
    for (int i = 0; i < threads; ++i) {
        records.push_back(std::make_unique<Record>());
        bool viaExit = i % 2 == 1;
        IReference<IThreadFn> handle(new ProbeFn(*records.back(), [viaExit](Record&) {
            if (viaExit) {
                IApplication::current().exit();
            }
        }));
        new IThread(handle);
    }
    for (auto& record : records) {
        ASSERT_TRUE(record->waitFor([&] { return record->destroyed > 0; }));
        EXPECT_EQ(record->destroyed, 1);
    }
}

// Starts a thread with too little address space left for its stack; the exit
// code tells what went wrong, 0 for nothing.
[[noreturn]] void startRefusedThread() {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlim_t limit = rlim_t(pages) * sysconf(_SC_PAGESIZE) + (rlim_t(8) << 20);
    rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) {
        _exit(10);
    }
    Record record;
    auto* probe = new ProbeFn(record, [](Record&) {});
    bool raised = false;
    {
        IReference<IThreadFn> handle(probe);
        try {
            IThread thread(handle);
        } catch (const IOutOfSystemResource&) {
            raised = true;
        }
        if (!raised || probe->useCount() != 1 || record.destroyed != 0) {
            _exit(11);
        }
    }
    _exit(record.destroyed == 1 && record.destroyedOn == gettid() ? 0 : 12);
}

// The system refuses the thread: the thread's own reference is dropped before
// the error leaves, so the caller's drop is the last and destroys the object.
TEST(IThreadDeathTest, RefusedThreadDropsItsReferenceAndRaises) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startRefusedThread(), testing::ExitedWithCode(0), "");
}
