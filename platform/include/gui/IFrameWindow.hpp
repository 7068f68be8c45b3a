#pragma once

// A top-level frame window: a thin border and a title bar that the layer draws
// itself (a band 25 pixels high at the top, the title text in it, no buttons),
// on a fixed-size window, so its outer size is exactly what is asked. The
// controls sit directly on the frame. Dragging the title bar moves it.
//
// Caveats:
// - Made, configured and destroyed on the GUI thread; created hidden.
// - close() may be called from any thread. It posts a close request into the
//   GUI thread's queue and returns at once; it is never carried out inside the
//   caller. Serving the request destroys the platform frame and its controls;
//   when no frame is left, the message loop ends. A request for a frame that is
//   gone has no effect.

#include "IResourceId.hpp"
#include "IStyle.hpp"
#include "IWindow.hpp"

class IFrameWindow : public IWindow {
public:
    using Style = IStyle<IFrameWindow>;

    // A thin border that cannot be dragged to resize the frame.
    static constexpr Style border{0x100, 0};
    // A title bar; without a title text, the text with the frame's id becomes
    // the frame's first text.
    static constexpr Style titleBar{0, 0x1};
    // The status area for double-byte input: none on this platform.
    static constexpr Style appDBCSStatus{0x8000, 0};
    // The dialog-background colour, read once when the frame is made.
    static constexpr Style dialogBackground{0x1000, 0};
    // Animated showing and hiding: none on this platform.
    static constexpr Style animated{0x400000, 0};
    // The accelerator table with the frame's id, bound to the frame: each of its
    // keys gives the frame a command event.
    static constexpr Style accelerator{0x2, 0};

    // A hidden frame with the id of resId, its first text and accelerator table
    // taken by that id from resId's library.
    IFrameWindow(const IResourceId& resId, const Style& style);
    virtual ~IFrameWindow() override;

    // Posts a close request (see above); any thread.
    IFrameWindow& close();

    // The rectangle the shell proposes for the next new frame.
    static IRectangle nextShellRect();

protected:
    virtual bool defaultProcessing(IEvent& event) override;

private:
    friend class IFrameHandler;
    // Serving a close request: the platform frame and its controls go.
    void destroyPlatformWindow();
};
