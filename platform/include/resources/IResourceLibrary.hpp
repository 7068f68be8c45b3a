#pragma once

// A library of resources: texts, bitmaps, icons and accelerator tables, each
// found by its number. The program's own library holds the resources compiled
// into the executable from res/; ResourceTable.hpp is the form they take.
//
// Caveats:
// - Loading is for thread 1, while windows are being built.
// - A text comes whole; a missing or empty text, and a missing bitmap, icon or
//   accelerator table, raise IAccessError. The find functions never raise:
//   they give nothing where the load would raise, an empty text included.

#include "AcceleratorEntry.hpp"
#include "IBitmapHandle.hpp"
#include "IResourceId.hpp"
#include "IString.hpp"

#include <optional>
#include <vector>

struct ResourceTable;

class IResourceLibrary {
public:
    explicit IResourceLibrary(const ResourceTable& table) : m_table(&table) {}

    IString loadText(const IResourceId& id) const;
    std::optional<IString> findText(unsigned long id) const;
    IBitmapHandle loadBitmap(const IResourceId& id) const;
    std::optional<IBitmapHandle> findBitmap(unsigned long id) const;
    IBitmapHandle loadIcon(const IResourceId& id) const;
    std::vector<AcceleratorEntry> loadAcceleratorTable(const IResourceId& id) const;

private:
    const ResourceTable* m_table;
};
