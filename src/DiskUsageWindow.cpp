/*
 * Builds the main disk-usage frame. It holds a title, four entry fields, labels, separators, unit
 * texts, four bitmaps and a bitmap close button, placed at fixed coordinates in a 430 by 190 frame
 * centred on the desktop. Texts and pictures come from the application's user resource library by
 * id. The constructor then attaches the close-command handler and, as its last step, starts a
 * ScanThreadFn worker on a thread of its own; the destructor detaches the handler.
 */
#include "DiskUsageWindow.hpp"

#include "IApplication.hpp"
#include "IColor.hpp"
#include "IFont.hpp"
#include "IResourceLibrary.hpp"
#include "IThread.hpp"
#include "ResourceIds.hpp"
#include "ScanThreadFn.hpp"
#include "centredPosition.hpp"

namespace {

// Used both to centre the frame and to size it.
constexpr ISize frameSize(430, 190);
// The most characters each entry field accepts.
constexpr unsigned long textLimit = 255;
const char* const separatorText = " : ";

IFrameWindow::Style frameStyle() {
    return IFrameWindow::border | IFrameWindow::titleBar | IFrameWindow::appDBCSStatus |
           IFrameWindow::dialogBackground | IFrameWindow::animated | IFrameWindow::accelerator;
}

IResourceLibrary& resources() {
    return IApplication::current().userResourceLibrary();
}

// Pairs an id with the application's user resource library, which is looked up anew on each call.
IResourceId resource(unsigned long id) {
    return IResourceId(id, resources());
}

// A control's rectangle from two corners, in either order.
IRectangle at(IPoint::Coord x1, IPoint::Coord y1, IPoint::Coord x2, IPoint::Coord y2) {
    return IRectangle(IPoint(x1, y1), IPoint(x2, y2));
}

} // namespace

// windowId names the frame's own resources; with WND_MAIN it shares its number with the title text
// and the accelerator table. Each control is placed by two corners through at().
DiskUsageWindow::DiskUsageWindow(unsigned long windowId, const char* folder)
    : IFrameWindow(resource(windowId), frameStyle()),
      title(this, resource(STR_TITLE), resource(0), 0),
      folderField(EF_FOLDER, this, this, at(190, 137, 423, 150), IEntryField::defaultStyle()),
      spaceUsedField(EF_SPACE_USED, this, this, at(190, 95, 375, 108), IEntryField::defaultStyle()),
      totalSpaceField(EF_TOTAL_SPACE, this, this, at(190, 46, 375, 61),
                      IEntryField::defaultStyle()),
      statusField(EF_STATUS, this, this, at(52, 9, 400, 24), IEntryField::defaultStyle()),
      folderLabel(ST_FOLDER_LABEL, this, this, at(50, 135, 175, 155), IStaticText::defaultStyle()),
      spaceUsedLabel(ST_SPACE_LABEL, this, this, at(50, 93, 175, 113), IStaticText::defaultStyle()),
      totalSpaceLabel(ST_TOTAL_LABEL, this, this, at(50, 45, 175, 65), IStaticText::defaultStyle()),
      separator1(ST_SEPARATOR_1, this, this, at(175, 135, 185, 155), IStaticText::defaultStyle()),
      separator2(ST_SEPARATOR_2, this, this, at(175, 93, 185, 113), IStaticText::defaultStyle()),
      separator3(ST_SEPARATOR_3, this, this, at(175, 45, 185, 65), IStaticText::defaultStyle()),
      spaceUsedUnit(ST_UNIT_SPACE, this, this, at(380, 93, 425, 113), IStaticText::defaultStyle()),
      totalSpaceUnit(ST_UNIT_TOTAL, this, this, at(380, 45, 425, 65), IStaticText::defaultStyle()),
      folderBitmap(BMP_FOLDER, this, this, resource(BMP_FOLDER), at(5, 125, 45, 165),
                   IBitmapControl::defaultStyle()),
      pieBitmap(BMP_PIE, this, this, resource(BMP_PIE), at(5, 80, 45, 120),
                IBitmapControl::defaultStyle()),
      pieSliceBitmap(BMP_PIE_SLICE, this, this, resource(BMP_PIE_SLICE), at(5, 35, 45, 75),
                     IBitmapControl::defaultStyle()),
      fishBitmap(BMP_FISH, this, this, resource(BMP_FISH), at(5, 7, 45, 27),
                 IBitmapControl::defaultStyle()),
      closeButton(CMD_CLOSE, this, this, resource(BMP_CLOSE), at(403, 5, 425, 27),
                  IGraphicPushButton::defaultStyle()),
      commandHandler(this) {
    // Only the frame gets the font; the controls take it from the frame.
    setFont(IFont("Helv", 10, false, false));

    // The position is computed for frameSize before the frame takes that size, so both calls must
    // use the same value.
    moveTo(centredPosition(desktopWindow()->size(), frameSize));
    sizeTo(frameSize);

    // setText returns the control, so the alignment chains onto the same label.
    folderLabel.setText(resource(STR_CURRENT_FOLDER)).setAlignment(IStaticText::bottomLeft);
    spaceUsedLabel.setText(resource(STR_SPACE_USED)).setAlignment(IStaticText::bottomLeft);
    totalSpaceLabel.setText(resource(STR_TOTAL_SPACE_USED)).setAlignment(IStaticText::bottomLeft);
    separator1.setText(separatorText).setAlignment(IStaticText::bottomLeft);
    separator2.setText(separatorText).setAlignment(IStaticText::bottomLeft);
    separator3.setText(separatorText).setAlignment(IStaticText::bottomLeft);
    spaceUsedUnit.setText(resource(STR_BYTES)).setAlignment(IStaticText::bottomLeft);
    totalSpaceUnit.setText(resource(STR_BYTES)).setAlignment(IStaticText::bottomLeft);

    // The same setup applies to all four fields, chained because each setter returns the field.
    for (IEntryField* field : {&folderField, &spaceUsedField, &totalSpaceField, &statusField})
        field->disableDataUpdate().disableMargin().setLimit(textLimit);
    for (IEntryField* field : {&folderField, &spaceUsedField, &totalSpaceField, &statusField})
        field->setBackgroundColor(IColor(IColor::paleGray));

    statusField.setText(resource(STR_EXAMINING));

    closeButton.disableBorder();
    closeButton.setFocus();

    // Must be matched by stopHandlingEventsFor in the destructor.
    commandHandler.handleEventsFor(this);

    // Last, start the worker. The handle is dropped only when the constructor
    // returns, after the thread has taken its own reference, so the count never
    // reaches 0 during the start. The thread object lasts as long as the process.
    IReference<IThreadFn> scan(new ScanThreadFn(this, folder));
    // The IThread object is never deleted: it stays in IThread's list until the process ends, and
    // its thread runs detached.
    new IThread(scan, IThread::defaultAutoInitGUI());
}

DiskUsageWindow::~DiskUsageWindow() {
    // Detaches the handler before the members, commandHandler among them, are destroyed.
    commandHandler.stopHandlingEventsFor(this);
}
