/*
 * Tests how handlers attached to a window are consulted when the window dispatches an event, and
 * how ICommandHandler sorts events. Recorder logs its name for each event and answers handled or
 * not as built, while WindowWithDefault logs "default" when dispatch falls through to the frame's
 * own processing. Handlers run from the most recently attached back, stopping at the first that
 * handles; disabled ones are skipped.
 */
#include "GuiSupport.hpp"
#include "ICommandHandler.hpp"
#include "IEvent.hpp"
#include "IFrameWindow.hpp"
#include "IInvalidParameter.hpp"
#include "IResourceId.hpp"
#include "ResourceIds.hpp"
#include "WindowMessages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each event it sees and reports it handled or not, as told.
class Recorder : public IHandler {
public:
    Recorder(std::string name, std::vector<std::string>& log, bool handles)
        : m_name(std::move(name)), m_log(log), m_handles(handles) {}
    // Returning m_handles decides whether dispatch stops at this handler.
    virtual bool dispatchHandlerEvent(IEvent&) override {
        m_log.push_back(m_name);
        return m_handles;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    bool m_handles;
};

class WindowWithDefault : public IFrameWindow {
public:
    explicit WindowWithDefault(std::vector<std::string>& log)
        : IFrameWindow(IResourceId(WND_MAIN), titleBar), m_log(log) {}

protected:
    virtual bool defaultProcessing(IEvent& event) override {
        m_log.push_back("default");
        // Still calls the frame's processing, whose answer becomes dispatch's result when no
        // handler handles the event.
        return IFrameWindow::defaultProcessing(event);
    }

private:
    std::vector<std::string>& m_log;
};

TEST(IHandler, HandlersAreConsultedNewestFirstUntilOneHandles) {
    std::vector<std::string> log;
    WindowWithDefault window(log);
    Recorder first("first", log, false), second("second", log, true), third("third", log, false);
    first.handleEventsFor(&window);
    second.handleEventsFor(&window);
    third.handleEventsFor(&window);
    IEvent event(&window, 0x1234);
    EXPECT_TRUE(window.dispatch(event));
    // third answers no and second yes, so first is never asked and the default never runs.
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second"}));
}

TEST(IHandler, DisabledHandlersAreSkippedAndTheDefaultRunsWhenNoneHandles) {
    std::vector<std::string> log;
    WindowWithDefault window(log);
    Recorder first("first", log, false), second("second", log, true);
    first.handleEventsFor(&window);
    second.handleEventsFor(&window);
    second.disable();
    IEvent event(&window, 0x1234); // no id the frame's own handling takes
    // With second disabled, only first is asked; it declines, the default runs, and dispatch
    // returns its false.
    EXPECT_FALSE(window.dispatch(event));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "default"}));
}

TEST(IHandler, AttachingAgainKeepsThePlaceAndDetachingRemoves) {
    std::vector<std::string> log;
    WindowWithDefault window(log);
    Recorder first("first", log, false), second("second", log, false);
    first.handleEventsFor(&window);
    second.handleEventsFor(&window);
    first.handleEventsFor(&window); // stays behind second
    IEvent event(&window, 0x1234);
    window.dispatch(event);
    // Attaching first again leaves it in its older place rather than moving it to the front.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "default"}));

    log.clear();
    second.stopHandlingEventsFor(&window);
    second.stopHandlingEventsFor(&window); // not attached: nothing happens
    window.dispatch(event);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "default"}));
}

TEST(IHandler, ANullWindowIsRefused) {
    std::vector<std::string> log;
    Recorder handler("h", log, false);
    EXPECT_THROW(handler.handleEventsFor(nullptr), IInvalidParameter);
    EXPECT_THROW(handler.stopHandlingEventsFor(nullptr), IInvalidParameter);
}

TEST(IHandler, AHandlerAndAWindowMayGoInEitherOrder) {
    std::vector<std::string> log;
    {
        WindowWithDefault window(log);
        {
            Recorder handler("h", log, true);
            handler.handleEventsFor(&window);
        }
        IEvent event(&window, 0x1234);
        window.dispatch(event); // the handler detached itself as it went
        EXPECT_EQ(log, (std::vector<std::string>{"default"}));
    }
    Recorder survivor("s", log, true);
    {
        WindowWithDefault window(log);
        // The window goes first here, leaving survivor attached to nothing when it is destroyed at
        // the end of the test.
        survivor.handleEventsFor(&window);
    }
    // The window forgot it; the handler is destroyed without touching it.
}

class CommandRecorder : public ICommandHandler {
public:
    std::vector<std::pair<std::uint16_t, std::uint16_t>> commands;
    std::vector<std::uint16_t> systemCommands;

protected:
    virtual bool command(ICommandEvent& event) override {
        commands.emplace_back(event.commandId(), event.source());
        // command answers handled and systemCommand does not, so each return below shows which
        // path an event took.
        return true;
    }
    virtual bool systemCommand(ICommandEvent& event) override {
        systemCommands.push_back(event.commandId());
        return false;
    }
};

TEST(ICommandHandler, RoutesCommandsAndSystemCommandsAndLeavesTheRest) {
    std::vector<std::string> log;
    WindowWithDefault window(log);
    CommandRecorder recorder;
    recorder.handleEventsFor(&window);

    // The command id is the low 16 bits of the first parameter, so the 0xABCD high half is dropped
    // and 200 comes through with the accelerator source.
    IEvent command(&window, WM_COMMAND, 0xABCD0000 | 200, CMDSRC_ACCELERATOR);
    // Called on the handler directly, so the window's own processing plays no part.
    EXPECT_TRUE(recorder.dispatchHandlerEvent(command));
    IEvent system(&window, WM_SYSCOMMAND, 0x1234);
    EXPECT_FALSE(recorder.dispatchHandlerEvent(system));
    // WM_CLOSE is neither kind, so it reaches neither method and is not handled.
    IEvent other(&window, WM_CLOSE);
    EXPECT_FALSE(recorder.dispatchHandlerEvent(other));

    ASSERT_EQ(recorder.commands.size(), 1u);
    EXPECT_EQ(recorder.commands[0], std::make_pair(std::uint16_t(200), CMDSRC_ACCELERATOR));
    EXPECT_EQ(recorder.systemCommands, std::vector<std::uint16_t>{0x1234});
}

TEST(IFrameHandling, TheFrameSwallowsCommandsAndClosesOnASystemClose) {
    std::vector<std::string> log;
    WindowWithDefault window(log);
    IEvent command(&window, WM_COMMAND, 201);
    // The frame handles WM_COMMAND itself, and SC_CLOSE closes it at once, during dispatch.
    EXPECT_TRUE(window.dispatch(command));
    EXPECT_TRUE(log.empty()); // never reaches the default processing
    IEvent system(&window, WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_TRUE(window.dispatch(system));
    EXPECT_FALSE(window.isValid());
}

} // namespace
