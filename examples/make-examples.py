#!/usr/bin/env python3
"""Writes the example field data files of Kovane Win.

Each file holds the grid size (points along i, then along j) and then one
record per grid point, i in the outer and j in the inner loop: one number for
real data, "re,im" or "re im" for complex data.

  dipole.ez    real: Ez of a small oscillating dipole along z, in a plane a
               quarter wavelength above it, at one instant (near field)
  gaussian.ex  complex: Ex of a focused Gaussian beam in the x-z plane
               through its waist (re,im per line)
  waveguide.ey complex: Ey of the TE10 and TE20 modes of a rectangular
               waveguide beating along z, written as Fortran does (D exponents)

The same numbers as binary arrays, as today's solvers and scripts write them
(each value read back from its text, so that both give the same figures):

  gaussian.h5   HDF5: the beam's Ex as the complex pair ex.r / ex.i, and its
                Hy (real part, in A/m) as a second dataset hy; needs h5py
  waveguide.npy NumPy: the guide's Ey as complex128, 41 x 51

Run it from anywhere: python3 examples/make-examples.py
"""
import cmath
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, nx, ny, value, form):
    with open(os.path.join(HERE, name), "w", newline="\n") as out:
        out.write(f"{nx} {ny}\n")
        for i in range(1, nx + 1):
            for j in range(1, ny + 1):
                out.write(form(value(i, j)) + "\n")


def dipole(i, j):
    # Hertzian dipole p along z at the origin, seen in the plane z = 0.25
    # wavelengths above it; x and y in wavelengths, at one instant.
    k = 2 * math.pi
    x = (i - 21) * 0.06
    y = (j - 16) * 0.06
    h = 0.25
    r = math.sqrt(x * x + y * y + h * h)
    cos2 = (h / r) ** 2
    g = cmath.exp(-1j * k * r)
    ez = g * (k * k * (1 - cos2) / r + (3 * cos2 - 1) * (1 / r**3 + 1j * k / r**2))
    return ez.real / 100.0


def gaussian(i, j):
    # Waist w0 = 1.5 wavelengths at z = 0; x across, z along the beam.
    k = 2 * math.pi
    w0 = 1.5
    zr = math.pi * w0 * w0
    x = (i - 31) * 0.15
    z = (j - 31) * 0.4
    w = w0 * math.sqrt(1 + (z / zr) ** 2)
    inv_r = z / (z * z + zr * zr)
    gouy = math.atan2(z, zr)
    phase = k * z + k * x * x * inv_r / 2 - gouy
    return (w0 / w) * math.exp(-(x / w) ** 2) * cmath.exp(-1j * phase)


def waveguide(i, j):
    # Guide of width 2 wavelengths; TE10 plus a weaker TE20, along z.
    a = 2.0
    x = (i - 1) / 40 * a
    z = (j - 1) * 0.1
    beta1 = 2 * math.pi * math.sqrt(1 - (1 / (2 * a)) ** 2)
    beta2 = 2 * math.pi * math.sqrt(1 - (2 / (2 * a)) ** 2)
    e = math.sin(math.pi * x / a) * cmath.exp(-1j * beta1 * z)
    e += 0.5 * math.sin(2 * math.pi * x / a) * cmath.exp(-1j * beta2 * z)
    return e


def fortran(value):
    return ("%.8E" % value).replace("E", "D")


write("dipole.ez", 41, 31, dipole, lambda v: "%.8E" % v)
write("gaussian.ex", 61, 61, gaussian, lambda c: "%.8E,%.8E" % (c.real, c.imag))
write("waveguide.ey", 41, 51, waveguide, lambda c: fortran(c.real) + " " + fortran(c.imag))


def read_back(text):
    return float(text.replace("D", "E"))


def grid(nx, ny, value):
    return [[value(i, j) for j in range(1, ny + 1)] for i in range(1, nx + 1)]


def write_npy(name, rows, shape):
    # Version 1 header, padded to 64 bytes, then complex128 in C order: the
    # records in the text file's order, as a grid of `shape`.
    header = "{'descr': '<c16', 'fortran_order': False, 'shape': (%d, %d), }" % shape
    header += " " * ((64 - (10 + len(header) + 1) % 64) % 64) + "\n"
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(b"\x93NUMPY\x01\x00" + struct.pack("<H", len(header)) + header.encode("latin1"))
        for row in rows:
            for c in row:
                out.write(struct.pack("<dd", c.real, c.imag))


def write_h5(name, ex):
    try:
        import h5py
    except ImportError:
        print("h5py is not installed (Debian: python3-h5py): " + name + " is not written")
        return
    re = [[c.real for c in row] for row in ex]
    im = [[c.imag for c in row] for row in ex]
    hy = [[c.real / 376.730313668 for c in row] for row in ex]
    with h5py.File(os.path.join(HERE, name), "w") as f:
        f.create_dataset("ex.r", data=re, dtype="<f8")
        f.create_dataset("ex.i", data=im, dtype="<f8")
        f.create_dataset("hy", data=hy, dtype="<f8")


def as_text(c, form):
    return complex(read_back(form % c.real), read_back(form % c.imag))


write_h5("gaussian.h5", grid(61, 61, lambda i, j: as_text(gaussian(i, j), "%.8E")))
write_npy("waveguide.npy", grid(41, 51, lambda i, j: complex(read_back(fortran(waveguide(i, j).real)),
                                                             read_back(fortran(waveguide(i, j).imag)))), (41, 51))
