/*
 * Looks resources up by number in the compiled resource table. Each find function scans its list
 * and gives nothing when the entry is missing or unusable. The text, bitmap and icon loads run the
 * matching lookup and turn nothing into an IAccessError that names the kind and id, so a load and
 * its find agree on what counts as present. Pictures are decoded from their XPM lines again on
 * every lookup.
 */
#include "IResourceLibrary.hpp"

#include "IAccessError.hpp"
#include "ResourceTable.hpp"
#include "XpmPicture.hpp"

#include <string>

namespace {

// Scans in list order, so an id listed twice is found at its first entry; gives nullptr when the
// id is absent or the list is empty.
template <typename Entry> const Entry* findEntry(std::span<const Entry> entries, unsigned long id) {
    for (const Entry& entry : entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

std::optional<IBitmapHandle> findPicture(std::span<const ResourcePicture> pictures,
                                         unsigned long id) {
    const ResourcePicture* picture = findEntry(pictures, id);
    if (picture == nullptr)
        return std::nullopt;
    // A malformed XPM picture counts as absent, so a load reports it with the same error as a
    // missing id.
    auto image = readXpmPicture(picture->xpm);
    if (!image)
        return std::nullopt;
    return IBitmapHandle(std::move(image));
}

[[noreturn]] void failToLoad(const char* kind, unsigned long id) {
    throw IAccessError(std::string("The ") + kind + " with id " + std::to_string(id) +
                       " cannot be loaded from the resource library.");
}

// The resource found, or the load error when there is none.
template <typename Resource>
Resource found(std::optional<Resource> resource, const char* kind, unsigned long id) {
    if (!resource)
        failToLoad(kind, id);
    return std::move(*resource);
}

} // namespace

IString IResourceLibrary::loadText(const IResourceId& id) const {
    return found(findText(id.id()), "text", id.id());
}

std::optional<IString> IResourceLibrary::findText(unsigned long id) const {
    const ResourceText* text = findEntry(m_table->texts, id);
    // An empty text counts as none, as the platform's string loader has it.
    if (text == nullptr || text->text.empty())
        return std::nullopt;
    return IString(text->text);
}

IBitmapHandle IResourceLibrary::loadBitmap(const IResourceId& id) const {
    return found(findBitmap(id.id()), "bitmap", id.id());
}

std::optional<IBitmapHandle> IResourceLibrary::findBitmap(unsigned long id) const {
    return findPicture(m_table->bitmaps, id);
}

IBitmapHandle IResourceLibrary::loadIcon(const IResourceId& id) const {
    // Icons have no find function of their own; the shared picture lookup runs on the icon list.
    return found(findPicture(m_table->icons, id.id()), "icon", id.id());
}

std::vector<AcceleratorEntry> IResourceLibrary::loadAcceleratorTable(const IResourceId& id) const {
    const ResourceAcceleratorTable* table = findEntry(m_table->acceleratorTables, id.id());
    if (table == nullptr)
        failToLoad("accelerator table", id.id());
    // Copies the entries, so the caller gets its own vector rather than a view into the table.
    return {table->entries.begin(), table->entries.end()};
}
