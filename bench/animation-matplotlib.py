#!/usr/bin/env python3
"""The phase animation of bench/animation.sh done with matplotlib, for
comparison: reads the complex field data file, and for each of N phases
over one period draws the field at that phase, Re(E e^(-i phi)), normalized
by the largest |E|, as a wireframe of every grid line with height factor 10
from azimuth 225 and elevation 45 (without hidden-line removal, which
matplotlib does not do), and saves the frames as an animated GIF of
1280 x 640 pixels at 12 frames per second.

Usage: animation-matplotlib.py FIELD_FILE OUTPUT_GIF [PHASES]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.animation import FuncAnimation, PillowWriter  # noqa: E402


def main():
    field, output = sys.argv[1], sys.argv[2]
    phases = int(sys.argv[3]) if len(sys.argv) > 3 else 12
    with open(field) as data:
        nx, ny = (int(float(v)) for v in data.readline().replace(",", " ").split()[:2])
        values = np.fromstring(data.read().replace(",", " "), sep=" ")
    count = nx * ny
    re = values[0 : 2 * count : 2].reshape(nx, ny)
    im = values[1 : 2 * count : 2].reshape(nx, ny)
    largest = np.sqrt(re * re + im * im).max()
    x, y = np.meshgrid(np.arange(nx, dtype=float), np.arange(ny, dtype=float), indexing="ij")

    figure = plt.figure(figsize=(12.8, 6.4), dpi=100)
    wireframe = figure.add_subplot(1, 1, 1, projection="3d")

    def draw(k):
        phi = 2 * np.pi * k / phases
        z = (re * np.cos(phi) + im * np.sin(phi)) / largest
        wireframe.clear()
        wireframe.plot_wireframe(x, y, 10 * z, rstride=1, cstride=1, linewidth=0.2)
        wireframe.set_zlim(-10, 10)
        wireframe.view_init(elev=45, azim=225)
        wireframe.set_title("phase %d of %d" % (k + 1, phases))

    animation = FuncAnimation(figure, draw, frames=phases)
    animation.save(output, writer=PillowWriter(fps=12))


if __name__ == "__main__":
    main()
