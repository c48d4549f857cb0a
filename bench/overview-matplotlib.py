#!/usr/bin/env python3
"""The Overview benchmark's run done with matplotlib, for comparison
(bench/overview.sh): reads the field data file, takes the amplitude,
normalizes it, and draws a contour map at interval 0.1 above a wireframe of
every grid line with height factor 10 from azimuth 225 and elevation 45
(without hidden-line removal, which matplotlib does not do), saved as PNG.

Usage: overview-matplotlib.py FIELD_FILE OUTPUT_PNG
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def main():
    field, output = sys.argv[1], sys.argv[2]
    with open(field) as data:
        nx, ny = (int(float(v)) for v in data.readline().replace(",", " ").split()[:2])
        values = np.fromstring(data.read().replace(",", " "), sep=" ")
    count = nx * ny
    re = values[0 : 2 * count : 2].reshape(nx, ny)
    # The imaginary part in single precision, as the viewer takes it.
    im = values[1 : 2 * count : 2].reshape(nx, ny).astype(np.float32).astype(np.float64)
    z = np.sqrt(re * re + im * im)
    z /= z.max()
    x, y = np.meshgrid(np.arange(nx, dtype=float), np.arange(ny, dtype=float), indexing="ij")

    figure = plt.figure(figsize=(6, 9))
    contour = figure.add_subplot(2, 1, 1)
    contour.contour(x, y, z, levels=np.arange(0, np.floor(z.max() / 0.1) + 1) * 0.1)
    wireframe = figure.add_subplot(2, 1, 2, projection="3d")
    wireframe.plot_wireframe(x, y, 10 * z, rstride=1, cstride=1, linewidth=0.2)
    wireframe.view_init(elev=45, azim=225)
    figure.savefig(output, dpi=100)


if __name__ == "__main__":
    main()
