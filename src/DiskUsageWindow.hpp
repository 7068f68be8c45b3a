#pragma once

// The program's only window: a fixed frame, 430 by 190, centred on the desktop,
// with its controls at fixed rectangles directly on the frame. The members are
// declared in the order of construction; the worker writes the four entry
// fields and the title once its walk is over.

#include "DiskUsageCommandHandler.hpp"
#include "IBitmapControl.hpp"
#include "IEntryField.hpp"
#include "IFrameWindow.hpp"
#include "IGraphicPushButton.hpp"
#include "IStaticText.hpp"
#include "ITitle.hpp"

class DiskUsageWindow : public IFrameWindow {
public:
    // Builds the hidden window; folder is the folder argument, handed on to the
    // worker without being read or copied.
    DiskUsageWindow(unsigned long windowId, const char* folder);
    virtual ~DiskUsageWindow() override;

    ITitle title;
    IEntryField folderField;
    IEntryField spaceUsedField;
    IEntryField totalSpaceField;
    IEntryField statusField;
    IStaticText folderLabel;
    IStaticText spaceUsedLabel;
    IStaticText totalSpaceLabel;
    IStaticText separator1;
    IStaticText separator2;
    IStaticText separator3;
    IStaticText spaceUsedUnit;
    IStaticText totalSpaceUnit;
    IBitmapControl folderBitmap;
    IBitmapControl pieBitmap;
    IBitmapControl pieSliceBitmap;
    IBitmapControl fishBitmap;
    IGraphicPushButton closeButton;
    DiskUsageCommandHandler commandHandler;
};
