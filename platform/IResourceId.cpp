/*
 * Binds a resource number to a library, by default the current application's user library.
 */
#include "IResourceId.hpp"

#include "IApplication.hpp"

IResourceId::IResourceId(unsigned long id, const IResourceLibrary& library)
    : m_id(id), m_library(&library) {}

IResourceId::IResourceId(unsigned long id)
    : IResourceId(id, IApplication::current().userResourceLibrary()) {}
