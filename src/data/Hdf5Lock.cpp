// The HDF5 library called by one thread at a time when it has no lock of its own.
#include "data/Hdf5Lock.h"

#include <hdf5.h>

#include <mutex>

namespace kvx {
namespace {

// Recursive, so that a reader holding it may call another that takes it.
std::recursive_mutex& libraryMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

bool Hdf5Lock::libraryIsThreadSafe()
{
    static const bool safe = [] {
        hbool_t threadSafe = false;
        return H5is_library_threadsafe(&threadSafe) >= 0 && threadSafe;
    }();
    return safe;
}

Hdf5Lock::Hdf5Lock()
    : m_locked(!libraryIsThreadSafe())
{
    if (m_locked) {
        libraryMutex().lock();
    }
}

Hdf5Lock::~Hdf5Lock()
{
    if (m_locked) {
        libraryMutex().unlock();
    }
}

} // namespace kvx
