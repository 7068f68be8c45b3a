/*
 * Builds resource ids; the one-argument form pairs the number with the program's own resource
 * library.
 */
#include "IResourceId.hpp"

#include "ProgramResourceLibrary.hpp"

IResourceId::IResourceId(unsigned long id, const IResourceLibrary& library)
    : m_id(id), m_library(&library) {}

IResourceId::IResourceId(unsigned long id) : IResourceId(id, programResourceLibrary()) {}
