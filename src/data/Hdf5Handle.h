// An HDF5 identifier that is released when it goes out of scope, so that no
// way out of a reader leaves a file, dataset, dataspace or type open.
#pragma once

#include <hdf5.h>

#include <utility>

namespace kvx {

class Hdf5Handle {
public:
    Hdf5Handle() = default;
    // Takes over `id`; a negative id (a failed call) holds nothing.
    explicit Hdf5Handle(hid_t id)
        : m_id(id)
    {
    }
    ~Hdf5Handle() { reset(); }
    Hdf5Handle(const Hdf5Handle&) = delete;
    Hdf5Handle& operator=(const Hdf5Handle&) = delete;
    Hdf5Handle(Hdf5Handle&& other) noexcept
        : m_id(std::exchange(other.m_id, H5I_INVALID_HID))
    {
    }
    Hdf5Handle& operator=(Hdf5Handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_id = std::exchange(other.m_id, H5I_INVALID_HID);
        }
        return *this;
    }

    [[nodiscard]] hid_t get() const { return m_id; }
    [[nodiscard]] bool valid() const { return m_id >= 0; }

    // H5Idec_ref closes an identifier of any kind once nothing else holds it.
    void reset()
    {
        if (m_id >= 0) {
            H5Idec_ref(m_id);
        }
        m_id = H5I_INVALID_HID;
    }

private:
    hid_t m_id = H5I_INVALID_HID;
};

} // namespace kvx
