#pragma once

// A resource named by its number within a resource library. The program pairs
// every number with its own library, ICurrentApplication::userResourceLibrary.

class IResourceLibrary;

class IResourceId {
public:
    IResourceId(unsigned long id, const IResourceLibrary& library);
    // Pairs the number with the program's own resources.
    IResourceId(unsigned long id);

    unsigned long id() const { return m_id; }
    const IResourceLibrary& resourceLibrary() const { return *m_library; }

private:
    unsigned long m_id;
    const IResourceLibrary* m_library;
};
