// The HDF5 library called by one thread at a time when it was built without
// a lock of its own; the Explorer reads on a worker thread while the window
// lists and opens files.
#pragma once

namespace kvx {

// Held around every use of the library, from the first call to the last
// handle released. Taking it costs a test of one flag when the library is
// thread-safe; otherwise it takes one process-wide lock, which the same
// thread may take again.
class Hdf5Lock {
public:
    Hdf5Lock();
    ~Hdf5Lock();
    Hdf5Lock(const Hdf5Lock&) = delete;
    Hdf5Lock& operator=(const Hdf5Lock&) = delete;

    // Whether this guard holds the process-wide lock.
    [[nodiscard]] bool holdsLock() const { return m_locked; }

    // What the library says of itself, asked once.
    [[nodiscard]] static bool libraryIsThreadSafe();

private:
    bool m_locked = false;
};

} // namespace kvx
